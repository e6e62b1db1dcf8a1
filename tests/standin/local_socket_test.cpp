// Local sockets at any path, and the bound of a connect.
#include "standin/local_socket.h"

#include <errno.h>
#include <gtest/gtest.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/unique_descriptor.h"
#include "tests/support/temp_folder.h"

namespace kelvane::standin {
namespace {

namespace fs = std::filesystem;

class LocalSocketTest : public ::testing::Test {
 protected:
  // A constructor cannot use the fatal assertions, which return from the function, so a missing
  // folder is recorded as a plain failure.
  LocalSocketTest() : folder_(testing::MakeTempFolder("kelvane-socket-")) {
    if (folder_.empty()) ADD_FAILURE() << "no temporary folder";
  }
  ~LocalSocketTest() override { fs::remove_all(folder_); }

  // A folder `depth` bytes below the temporary one, made.
  std::string Folder(size_t depth) {
    // Grows by 41 bytes a turn, so the depth is rounded up: 100 gives three parts and 123 bytes,
    // 300 gives eight and 328. Short parts keep each name within the file system's limit.
    std::string path = folder_;
    while (path.size() < folder_.size() + depth) path += "/" + std::string(40, 'd');
    fs::create_directories(path);
    return path;
  }
  // Hands the descriptor to the fixture, which holds it until the test ends, and returns the
  // number for use. A negative result passes through for the caller to check.
  int Keep(int socket) {
    if (socket >= 0) sockets_.emplace_back(socket);
    return socket;
  }
  int Listen(const std::string& path, int backlog) {
    const int listener = Keep(BindLocal(path, false));
    EXPECT_GE(listener, 0) << path << ": " << strerror(errno);
    EXPECT_EQ(listen(listener, backlog), 0);
    return listener;
  }

  std::string folder_;
  std::vector<UniqueDescriptor> sockets_;
};

// Shallow paths go in the address; deep ones through their folder.
TEST_F(LocalSocketTest, APathOfAnyDepthIsBoundAndConnected) {
  for (const size_t depth : {size_t{0}, size_t{100}, size_t{300}}) {
    const std::string path = Folder(depth) + "/Kelvane";
    const int listener = Listen(path, 4);
    EXPECT_TRUE(fs::is_socket(path)) << "bound where the path says: " << path;
    const int client = Keep(ConnectLocal(path, kDeviceTimeoutMs));
    // This has to stop the test: with no client queued, the accept below would wait forever.
    ASSERT_GE(client, 0) << path << ": " << strerror(errno);
    const int accepted = Keep(accept(listener, nullptr, nullptr));
    ASSERT_GE(accepted, 0);
    EXPECT_EQ(send(client, "k", 1, 0), 1);
    char byte = 0;
    EXPECT_EQ(recv(accepted, &byte, 1, 0), 1);
    EXPECT_EQ(byte, 'k');
  }
}

TEST_F(LocalSocketTest, WhatCannotBeReachedFailsWithItsReason) {
  const std::string deep = Folder(200);
  struct Case {
    std::string path;
    int error;
  };
  // A last name of 120 bytes is too long for a socket address even when its folder is reached
  // separately. In the last row the missing folder is what gets reported, not the long name.
  for (const Case& c : {Case{folder_ + "/nothing", ENOENT}, Case{deep + "/nothing", ENOENT},
                        Case{deep + "/" + std::string(120, 'k'), ENAMETOOLONG},
                        Case{std::string(120, 'k'), ENAMETOOLONG},
                        Case{folder_ + "/missing/" + std::string(120, 'k'), ENOENT}}) {
    // Cleared so that an error left by an earlier row cannot pass for this one's.
    errno = 0;
    EXPECT_LT(ConnectLocal(c.path, kDeviceTimeoutMs), 0) << c.path;
    EXPECT_EQ(errno, c.error) << c.path;
  }
  const std::string refusing = deep + "/Refusing";
  const int neverListened = BindLocal(refusing, false);
  ASSERT_GE(neverListened, 0);
  // Closing leaves the socket's file in place, so the path exists but nobody listens there.
  close(neverListened);
  errno = 0;
  EXPECT_LT(ConnectLocal(refusing, kDeviceTimeoutMs), 0);
  EXPECT_EQ(errno, ECONNREFUSED);
}

// A listener that never accepts, with its backlog full: the connect ends
// at its bound, and a bound of 0 does not wait at all.
TEST_F(LocalSocketTest, AConnectToAFullBacklogEndsAtItsBound) {
  const std::string path = folder_ + "/Full";
  Listen(path, 0);
  // Each client is kept open so that it goes on filling the queue; the loop ends at the first
  // connect that fails.
  while (Keep(ConnectLocal(path, 0)) >= 0) {
  }
  for (const int bound : {0, 50}) {
    errno = 0;
    EXPECT_LT(ConnectLocal(path, bound), 0) << bound;
    EXPECT_EQ(errno, EAGAIN) << bound;
  }
}

}  // namespace
}  // namespace kelvane::standin
