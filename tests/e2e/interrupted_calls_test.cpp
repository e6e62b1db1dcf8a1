// The posix platform's file writes and sleeps under interrupting signals:
// an interruption resumes the call where it stopped, and any other failure
// ends it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "src/platform/platform.h"
#include "src/platform/unique_file_handle.h"
#include "tests/support/failing/failing_calls.h"
#include "tests/support/temp_folder.h"

namespace kelvane {
namespace {

using testing::FailingCalls;

TEST(InterruptedCallTest, AnInterruptedWriteIsResumedAndWritesEveryByte) {
  const std::string folder = testing::MakeTempFolder("kelvane-interrupted-");
  ASSERT_FALSE(folder.empty());
  const std::string path = folder + "/written.data";
  const std::string bytes(64 * 1024, 'w');
  {
    UniqueFileHandle file(platform::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr,
                                                CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(file);
    DWORD written = 0;
    BOOL wrote = 0;
    {
      FailingCalls calls(1, false, EINTR, "write");
      wrote = platform::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()),
                                  &written, nullptr);
      EXPECT_EQ(calls.counted(), 2) << "written again once interrupted";
    }
    EXPECT_TRUE(wrote);
    EXPECT_EQ(written, bytes.size());
  }
  std::ifstream file(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()),
            bytes);
  std::filesystem::remove_all(folder);
}

TEST(InterruptedCallTest, AnInterruptedSleepSleepsOnAndAFailedOneEnds) {
  constexpr DWORD kSleepMs = 30;
  {
    FailingCalls calls(1, false, EINTR, "nanosleep");
    const auto start = std::chrono::steady_clock::now();
    platform::Sleep(kSleepMs);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(kSleepMs))
        << "the time left is slept once interrupted";
    EXPECT_EQ(calls.counted(), 2);
  }
  {
    // Not a sleep to retry: tried again, it would fail for ever.
    FailingCalls calls(1, true, EINVAL, "nanosleep");
    platform::Sleep(kSleepMs);
    EXPECT_EQ(calls.counted(), 1);
  }
}

}  // namespace
}  // namespace kelvane
