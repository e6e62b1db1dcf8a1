// The paths of a command: from its command line and its --from file,
// checked and converted into the code page before anything is sent.
#ifndef KELVANECTL_PATHS_H
#define KELVANECTL_PATHS_H

#include <stddef.h>

#include <string>
#include <string_view>
#include <vector>

namespace kelvanectl {

// The most bytes of a path the library sends, its NUL not counted.
inline constexpr size_t kMaxPathBytes = 255;

struct PathItem {
  std::string shown;    // UTF-8, as given
  std::string encoded;  // in the code page, as sent
};

enum class PathCheck {
  kFits,
  kEmpty,
  kNulByte,
  kNotUtf8,
  kNotInCodePage,
  kTooLong,
  kUnavailable,  // this system cannot convert into the code page
};

// Converts `text` into the code page; `encoded` holds the result when it fits.
PathCheck EncodePath(std::string_view text, std::string* encoded);
// Why a path does not fit, for a message: "is 300 bytes in ...".
std::string DescribePathCheck(PathCheck check, size_t encodedLength);

// A path as read, and where it came from: "" for the command line,
// "FILE:LINE" for a path file.
struct PathSource {
  std::string text;
  std::string origin;
};

// The paths of `file`, one per line: line ends "\n" or "\r\n", a UTF-8 byte
// order mark at its start and empty lines are dropped. False, with
// `error`, when it cannot be read.
bool ReadPathFile(const std::string& file, std::vector<PathSource>* paths, std::string* error);

}  // namespace kelvanectl

#endif  // KELVANECTL_PATHS_H
