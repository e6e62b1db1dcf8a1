#include "tools/kelvanectl/path_input.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <unordered_set>

#include "base/text/read_shown.h"
#include "base/text/shown_text.h"
#include "tools/frontend/code_page.h"
#include "tools/frontend/translation.h"
#include "tools/kelvanectl/output.h"

namespace kelvane::ctl {
namespace {

namespace fs = std::filesystem;
using frontend::Format;
using frontend::Say;
using frontend::Tr;

// The lines of `text`, read from `name`.
void SplitLines(const std::string& text, const std::string& name, std::vector<PathSource>* paths) {
  std::istringstream stream(text);
  std::string line;
  for (size_t number = 1; std::getline(stream, line); ++number) {
    if (number == 1 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    paths->push_back({line, name + ":" + std::to_string(number)});
  }
}

bool ReadAll(std::istream& stream, std::string* text) {
  text->assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
  return !stream.bad();
}

// Text that is no UTF-8 but reads as GBK was most likely saved by Notepad
// or Excel on a Chinese system.
bool SavedAsGbk(const std::string& text) {
  return !frontend::Utf8ToUtf16(text) && frontend::IsGbkText(text);
}

bool LooksAbsolute(const std::string& text) {
#if defined(_WIN32)
  return fs::u8path(text).is_absolute();
#else
  const bool drive = text.size() >= 2 && text[1] == ':' &&
                     ((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z'));
  return text[0] == '/' || text[0] == '\\' || drive;
#endif
}

// The path `source` names. A shell reads $'/a\xff' into the bytes it
// names: on the command line, bytes that are no UTF-8 are read as the
// quoted form that names them.
std::string NameOf(const PathSource& source) {
#if defined(_WIN32)
  return source.text;
#else
  const bool bytes = source.origin.empty() && !IsQuotedForm(source.text) &&
                     !frontend::Utf8ToUtf16(source.text);
  return bytes ? ShownText(source.text) : source.text;
#endif
}

// "kelvanectl: FILE:3: /x is empty", or for the command line "path 2".
std::string Where(const PathSource& source) {
  return source.origin.empty() ? "" : source.origin + ": ";
}

}  // namespace

Failure ReadPathFile(const std::string& file, std::vector<PathSource>* paths) {
  std::string text;
  if (file == "-") {
    if (!ReadAll(std::cin, &text)) {
      return {kExitNoInput, Say("cannot read the paths from standard input")};
    }
    if (SavedAsGbk(text)) {
      return {kExitData, Say("standard input is not UTF-8 text, but reads as GBK: convert it "
                             "on its way with iconv -f GBK -t UTF-8")};
    }
    SplitLines(text, Tr("standard input"), paths);
    return {};
  }
  std::ifstream stream(file, std::ios::binary);
  if (!stream || !ReadAll(stream, &text)) {
    return {kExitNoInput, Say("cannot read %s: %s", file.c_str(), frontend::ErrorText(errno))};
  }
  if (SavedAsGbk(text)) {
    const std::string shown = ShownText(file);
    // TRANSLATORS: the file three times: named, then in an iconv command
    // that writes it converted into the file with .utf8 added to its name.
    return {kExitData, Say("%s is not UTF-8 text, but reads as GBK: convert it first with "
                           "iconv -f GBK -t UTF-8 %s -o %s.utf8",
                           shown, shown, shown)};
  }
  SplitLines(text, file, paths);
  return {};
}

std::string MakeAbsolute(const std::string& text) {
  if (!IsQuotedForm(text)) {
    if (text.empty() || LooksAbsolute(text)) return text;
    std::error_code error;
    const fs::path absolute = fs::absolute(fs::u8path(text), error);
    return error ? text : absolute.lexically_normal().u8string();
  }
  // In the quoted form, joined to the current directory as its pieces
  // stand: a byte that is no text has no place in a file system's path.
  std::vector<TextPiece> pieces;
  size_t at = 0;
  if (ReadShown(text, &pieces, &at) != ShownForm::kRead || pieces.empty()) return text;
  if (!pieces[0].byte && LooksAbsolute(pieces[0].text)) return text;
  std::error_code error;
  const fs::path folder = fs::current_path(error);
  if (error) return text;
  pieces.insert(pieces.begin(), TextPiece{(folder / "").u8string(), false});
  return ShownPieces(pieces);
}

Failure PreparePaths(const std::vector<PathSource>& sources,
                     std::vector<frontend::PathItem>* items) {
  Failure failure;
  for (const PathSource& source : sources) {
    frontend::PathItem item{MakeAbsolute(NameOf(source)), std::string()};
    const frontend::PathCheck check = frontend::EncodePath(item.shown, &item.encoded);
    if (check == frontend::PathCheck::kFits) {
      if (IsQuotedForm(item.shown)) item.shown = frontend::PathText(item.encoded);
      items->push_back(std::move(item));
      continue;
    }
    if (check == frontend::PathCheck::kEmpty) {
      const std::string which = source.origin.empty()
                                    ? Format(Tr("path %zu of the command line"), source.position)
                                    : Format(Tr("%s: the path"), source.origin.c_str());
      Print(stderr, "kelvanectl: %s\n", Format(Tr("%s is empty"), which.c_str()).c_str());
    } else {
      // The path as typed may hold what made it unsendable: control
      // characters or bytes that are no text, shown escaped.
      Print(stderr, "kelvanectl: %s%s %s\n", Where(source).c_str(),
            ShownName(item.shown).c_str(),
            frontend::DescribePathCheck(check, item).c_str());
    }
    failure.status = check == frontend::PathCheck::kUnavailable ? kExitSoftware : kExitData;
  }
  if (failure) {
    failure.message = Say("nothing was sent");
    items->clear();
  }
  return failure;
}

void DropRepeats(std::vector<frontend::PathItem>* items) {
  std::unordered_set<std::string> seen;
  std::vector<frontend::PathItem> kept;
  for (frontend::PathItem& item : *items) {
    if (seen.insert(item.encoded).second) kept.push_back(std::move(item));
  }
  *items = std::move(kept);
}

void WarnMissing(const std::vector<frontend::PathItem>& paths, bool dryRun, bool verbose) {
  std::vector<std::string> missing;
  for (const frontend::PathItem& path : paths) {
    std::error_code error;
    // Bytes that are no text name no file.
    if (!frontend::IsCodePageText(path.encoded) || !fs::exists(fs::u8path(path.shown), error)) {
      missing.push_back(frontend::ShownPath(path.encoded));
    }
  }
  if (verbose || missing.size() <= kMissingNamed) {
    for (const std::string& path : missing) {
      const char* const warning =
          dryRun ? Tr("warning: %s does not exist; it would be sent all the same")
                 : Tr("warning: %s does not exist; it is sent all the same");
      Print(stderr, "kelvanectl: %s\n", Format(warning, path.c_str()).c_str());
    }
    return;
  }
  std::string named = missing[0];
  for (size_t i = 1; i < kMissingNamed; ++i) named += ", " + missing[i];
  // TRANSLATORS: %zu is a count above 3; %s the first three paths, with commas.
  const char* const warning = dryRun ? Tr("warning: %zu paths to add do not exist, %s among "
                                          "them; they would be sent all the same (--verbose "
                                          "names each)")
                                     : Tr("warning: %zu paths to add do not exist, %s among "
                                          "them; they are sent all the same (--verbose names "
                                          "each)");
  Print(stderr, "kelvanectl: %s\n", Format(warning, missing.size(), named.c_str()).c_str());
}

}  // namespace kelvane::ctl
