// What a front end hands each export, and what it reads of the lists:
// through an Api of recording stand-ins. And loading a library that is
// missing, or lacks the exports.
#include "tools/frontend/requests.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/frontend/library.h"
#include "tools/frontend/listing.h"
#include "tools/frontend/paths.h"
#include "tools/frontend/send_request.h"

namespace kelvane::frontend {
namespace {

// The last call: the export's name and its arguments.
std::vector<std::string> lastCall;

// Returns 1, the result for success, which the tests expect to get back unchanged through the
// calling code.
int KELVANE_CALL Record1(const char* name, const char* a) {
  lastCall = {name, a};
  return 1;
}
int KELVANE_CALL Record2(const char* name, const char* a, const char* b) {
  lastCall = {name, a, b};
  return 1;
}

// The lambdas capture nothing, so they convert to plain function pointers; that is why they record
// into a variable at namespace scope.
Api RecordingApi() {
  Api api;
  api.OnNoCtrlAdd = [](const char* path) KELVANE_CALL { return Record1("OnNoCtrlAdd", path); };
  api.OnNoCtrlDel = [](const char* path) KELVANE_CALL { return Record1("OnNoCtrlDel", path); };
  api.OnAddDirectory = [](const char* code, const char* path)
                           KELVANE_CALL { return Record2("OnAddDirectory", code, path); };
  api.OnDelete = [](const char* code, const char* path)
                     KELVANE_CALL { return Record2("OnDelete", code, path); };
  api.OnUpdate = [](const char* current, const char* fresh, const char* path) KELVANE_CALL {
    lastCall = {"OnUpdate", current, fresh, path};
    return 1;
  };
  api.OnAddProcess = [](const char* code, const char* path)
                         KELVANE_CALL { return Record2("OnAddProcess", code, path); };
  // Here the path comes before the code, the reverse of OnDelete. Both are const char*, so the
  // compiler would not notice a swap; only the recorded order shows it.
  api.OnPaDelete = [](const char* path, const char* code)
                       KELVANE_CALL { return Record2("OnPaDelete", path, code); };
  return api;
}

void Fill(Secret* secret, const std::string& text) {
  for (char c : text) secret->Append(c);
}

struct CallCase {
  Request request;
  std::vector<std::string> call;
};
void PrintTo(const CallCase& c, std::ostream* out) { *out << c.call[0]; }

class InvokeTest : public ::testing::TestWithParam<CallCase> {};

TEST_P(InvokeTest, CallsTheExportWithItsArgumentOrder) {
  Codes codes;
  // The two codes differ, so the record shows which of them went into which argument.
  Fill(&codes.current, "old");
  Fill(&codes.fresh, "new");
  // Cleared so that a record left by an earlier test cannot pass for this call.
  lastCall.clear();
  EXPECT_EQ(Call(RecordingApi(), GetParam().request, "/p", codes), 1);
  EXPECT_EQ(lastCall, GetParam().call);
}

// The export gets the call's own copies, which outlive a call left behind,
// holding the same bytes.
TEST_P(InvokeTest, SendsTheSameThroughTheBoundedCall) {
  Codes codes;
  Fill(&codes.current, "old");
  Fill(&codes.fresh, "new");
  lastCall.clear();
  EXPECT_EQ(SendRequest(RecordingApi(), GetParam().request, "/p", codes, false).result, 1);
  EXPECT_EQ(lastCall, GetParam().call);
}

const CallCase kCalls[] = {
    CallCase{{ListKind::kObjects, Action::kAdd}, {"OnAddDirectory", "new", "/p"}},
    CallCase{{ListKind::kObjects, Action::kRemove}, {"OnDelete", "old", "/p"}},
    CallCase{{ListKind::kObjects, Action::kRekey}, {"OnUpdate", "old", "new", "/p"}},
    CallCase{{ListKind::kProcesses, Action::kAdd}, {"OnAddProcess", "new", "/p"}},
    CallCase{{ListKind::kProcesses, Action::kRemove}, {"OnPaDelete", "/p", "old"}},
    CallCase{{ListKind::kNoCtrl, Action::kAdd}, {"OnNoCtrlAdd", "/p"}},
    CallCase{{ListKind::kNoCtrl, Action::kRemove}, {"OnNoCtrlDel", "/p"}},
};

// Each of the seven cases runs through both TEST_P bodies above, which makes fourteen tests.
INSTANTIATE_TEST_SUITE_P(Requests, InvokeTest, ::testing::ValuesIn(kCalls));

TEST(InvokeTest, TakesTheCodesThatTheExportTakes) {
  EXPECT_EQ(CodesOf({ListKind::kObjects, Action::kAdd}), CodesNeeded::kNew);
  EXPECT_EQ(CodesOf({ListKind::kProcesses, Action::kRemove}), CodesNeeded::kCurrent);
  EXPECT_EQ(CodesOf({ListKind::kObjects, Action::kRekey}), CodesNeeded::kCurrentAndNew);
  EXPECT_EQ(CodesOf({ListKind::kNoCtrl, Action::kRemove}), CodesNeeded::kNone);
  EXPECT_FALSE(IsRequest({ListKind::kProcesses, Action::kRekey}));
}

// A list of two entries, GBK and ASCII, with an empty slot between them.
constexpr size_t kSlot = 256;
std::vector<char> snapshot;
int released = 0;

Api ListApi(bool answers) {
  Api api;
  // The zero fill ends each entry: copy() below writes 7 and 4 bytes without a NUL. It also leaves
  // slot 1 empty.
  snapshot.assign(512 * kSlot, '\0');
  std::string("C:\\\xD6\xD0\xCE\xC4").copy(&snapshot[0], 7);
  std::string("/srv").copy(&snapshot[2 * kSlot], 4);
  released = 0;
  // The unary plus turns each lambda into a function pointer; two lambdas have different types,
  // which the conditional could not join.
  api.AddGetFileList = answers ? +[]() KELVANE_CALL { return snapshot.data(); }
                               : +[]() KELVANE_CALL { return static_cast<char*>(nullptr); };
  // Counts entries, not slots: index 1 is found in slot 2, past the empty one, so a reader must
  // ask the library and not step through the memory itself.
  api.GetFileListSize = [](const char* list) KELVANE_CALL { return list == nullptr ? 0 : 2; };
  api.GetFileInFileList = [](const char*, int index) KELVANE_CALL -> const char* {
    return index == 0 ? &snapshot[0] : &snapshot[2 * kSlot];
  };
  // Adds 1 for the right pointer and 100 for any other, so a total of 1 proves exactly one release
  // of the snapshot itself; a second would make it 2.
  api.FreeFileList = [](char* list) KELVANE_CALL { released += list == snapshot.data() ? 1 : 100; };
  return api;
}

TEST(ListingTest, ReadsTheEntriesAndReleasesTheSnapshot) {
  const Listing listing = FetchList(ListApi(true), ListKind::kObjects);
  EXPECT_TRUE(listing.answered);
  EXPECT_EQ(listing.entries, (std::vector<std::string>{"C:\\\xD6\xD0\xCE\xC4", "/srv"}));
  EXPECT_EQ(released, 1);
  EXPECT_TRUE(Holds(listing, "/srv"));
  EXPECT_FALSE(Holds(listing, "/sr"));
  EXPECT_EQ(ShownPath(listing.entries[0]), "C:\\\xE4\xB8\xAD\xE6\x96\x87");
}

TEST(ListingTest, TellsANullSnapshotFromAnEmptyList) {
  const Listing listing = FetchList(ListApi(false), ListKind::kObjects);
  EXPECT_FALSE(listing.answered);
  EXPECT_TRUE(listing.entries.empty());
  EXPECT_EQ(released, 100);  // FreeFileList(NULL) is harmless
}

#if defined(_WIN32)
constexpr char kMissingLibrary[] = "C:\\nonexistent\\kelvane.dll";
constexpr char kOtherLibrary[] = "kernel32.dll";
#else
constexpr char kMissingLibrary[] = "/nonexistent/libkelvane.so";
constexpr char kOtherLibrary[] = "libm.so.6";
#endif

TEST(LibraryTest, NamesAFileThatDoesNotLoad) {
  Library library;
  Message error;
  EXPECT_FALSE(library.Load(kMissingLibrary, &error));
  // rfind from position 0 matches only at the start, so whatever follows the path in the message
  // is not compared.
  EXPECT_EQ(error.english.rfind(std::string("cannot load the library ") + kMissingLibrary, 0), 0u)
      << error.english;
}

TEST(LibraryTest, NamesEveryExportALibraryLacks) {
  Library library;
  Message error;
  EXPECT_FALSE(library.Load(kOtherLibrary, &error));
  // Checking the beginning of the list here and its end below shows that the lookup goes on past
  // the first missing export.
  EXPECT_NE(error.english.find("lacks the exports OnNoCtrlAdd, OnNoCtrlDel, OnAddDirectory"),
            std::string::npos)
      << error.english;
  EXPECT_NE(error.english.find("GetFileInFileList, FreeFileList"), std::string::npos)
      << error.english;
}

}  // namespace
}  // namespace kelvane::frontend
