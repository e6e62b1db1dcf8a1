#include "tools/kelvanectl/whole_file.h"

#include <errno.h>

#include <filesystem>
#include <fstream>

namespace kelvane::ctl {

std::error_code WriteWholeFile(const std::string& file, const std::string& text) {
  namespace fs = std::filesystem;
  const fs::path path = fs::u8path(file);
  fs::path temporary = path;
  temporary += ".tmp";
  std::error_code error;
  {
    std::ofstream stream(temporary, std::ios::binary | std::ios::trunc);
    stream << text;
    stream.close();
    if (!stream) error = std::error_code(errno != 0 ? errno : EIO, std::generic_category());
  }
  if (!error) fs::rename(temporary, path, error);
  if (error) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
  }
  return error;
}

}  // namespace kelvane::ctl
