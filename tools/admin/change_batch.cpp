#include "tools/admin/change_batch.h"

#include <memory>
#include <string>
#include <utility>

#include "tools/admin/code_dialog.h"
#include "tools/admin/message_box.h"
#include "tools/admin/text.h"
#include "tools/frontend/driver_probe.h"
#include "tools/frontend/translation.h"

namespace kelvane::admin {
namespace {

// Before any path is done.
constexpr size_t kNoneDone = static_cast<size_t>(-1);

}  // namespace

BatchStart ChangeBatch::Start(HWND window, const frontend::Api& api, const Page& page,
                              Change change) {
  auto batch = std::make_unique<Batch>();
  batch->request = RequestOf(page, change.action);
  batch->items = std::move(change.items);
  const frontend::CodesNeeded codes = frontend::CodesOf(batch->request);
  // No code is asked for requests that could not go anywhere.
  if (codes != frontend::CodesNeeded::kNone && frontend::ProbeDriver().absent) {
    return BatchStart::kDriverDown;
  }
  if (codes != frontend::CodesNeeded::kNone &&
      !AskCodes(window, codes,
                Translated(CodePromptOf(page, change.action)) + PathLines(change.shown),
                &batch->codes)) {
    return BatchStart::kNotStarted;
  }
  results_.Clear();
  if (!worker_.StartBatch(window, api, std::move(batch))) {
    ShowMessage(window, N_("The change cannot be started: no thread for it."),
                MB_OK | MB_ICONERROR);
    return BatchStart::kNotStarted;
  }
  results_.StartProgress(worker_.batch().items.size());
  results_.ShowProgress(true);
  Progress(kNoneDone);
  return BatchStart::kStarted;
}

void ChangeBatch::Progress(size_t index) {
  if (index != kNoneDone) {
    const frontend::ItemResult result = worker_.ResultAt(index);
    results_.Add(FromCodePage(result.item->encoded), FromUtf8(result.sent.outcome.shown));
  }
  results_.Progress(worker_.Done(), worker_.batch().items.size(), worker_.Elapsed());
}

void ChangeBatch::Finish() {
  const frontend::BatchResult result = worker_.FinishBatch();
  const std::vector<frontend::PathItem>& items = worker_.batch().items;
  const std::wstring why = Translated(result.stop == frontend::Stop::kInterrupted
                                          ? N_("not sent: cancelled")
                                          : N_("not sent: the driver stopped answering"));
  for (size_t index = result.results.size(); index < items.size(); ++index) {
    results_.Add(FromCodePage(items[index].encoded), why);
  }
  results_.ShowProgress(false);
}

}  // namespace kelvane::admin
