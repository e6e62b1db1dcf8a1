// Replays a fuzz target's corpus without libFuzzer, so that every test run
// feeds it each input kept so far, the crashes found before among them.
// Every file named, and every file in every directory named, is one input.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

// Feeds `file` to the target; false, with the reason on stderr, when it
// cannot be read: an input that did not arrive is not replayed as empty.
bool Replay(const fs::path& file) {
  std::error_code error;
  const std::uintmax_t size = fs::file_size(file, error);
  std::ifstream stream(file, std::ios::binary);
  std::vector<std::uint8_t> input(error ? 0 : size);
  if (error || !stream ||
      !stream.read(reinterpret_cast<char*>(input.data()),
                   static_cast<std::streamsize>(input.size()))) {
    std::fprintf(stderr, "cannot read the input %s: %s\n", file.c_str(),
                 error ? error.message().c_str() : "read failed");
    return false;
  }
  // An empty input still gets a valid pointer, as libFuzzer gives it.
  const std::uint8_t none = 0;
  LLVMFuzzerTestOneInput(input.empty() ? &none : input.data(), input.size());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<fs::path> inputs;
  for (int i = 1; i < argc; ++i) {
    if (fs::is_directory(argv[i])) {
      for (const auto& entry : fs::directory_iterator(argv[i])) {
        if (entry.is_regular_file()) inputs.push_back(entry.path());
      }
    } else {
      inputs.emplace_back(argv[i]);
    }
  }
  std::sort(inputs.begin(), inputs.end());
  std::size_t unreadable = 0;
  for (const auto& input : inputs) unreadable += Replay(input) ? 0 : 1;
  std::printf("replayed %zu inputs\n", inputs.size() - unreadable);
  // An empty corpus would test nothing.
  return inputs.empty() || unreadable != 0 ? 1 : 0;
}
