// kelvaned: the stand-in driver on Linux. Serves the control device
// \\.\Kelvane as the local socket DIR/dev/Kelvane in the foreground until
// SIGTERM or SIGINT, keeping the lists in DIR/driver.state.
#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <sys/random.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <utility>

#include "base/process_guard.h"
#include "driver/kelvaned/clock.h"
#include "driver/kelvaned/options.h"
#include "driver/kelvaned/root_folder.h"
#include "driver/kelvaned/server.h"
#include "driver/kelvaned/state_file.h"
#include "driver/kelvaned/translation.h"
#include "driver/model/model.h"
#include "kelvane_version.h"
#include "transport_key.h"

namespace {

constexpr int kExitUsage = 64;    // EX_USAGE
constexpr int kExitState = 65;    // EX_DATAERR: the state file does not parse
constexpr int kExitFailure = 71;  // EX_OSERR

const char* Usage() {
  return kelvane::daemon::Tr(
      "usage: kelvaned --root DIR [--frame-timeout MS] [--idle-timeout MS] [--journal-records N]\n"
      "       kelvaned --help | --version\n"
      "Serves the control device \\\\.\\Kelvane as the socket DIR/dev/Kelvane until\n"
      "SIGTERM or SIGINT. The lists persist in DIR/driver.state; the library finds\n"
      "the device when KELVANE_ROOT is DIR. A client must send each request frame\n"
      "whole, and take its answer, within the frame timeout (5000 ms), and is closed\n"
      "when idle after an answer for the idle timeout (10000 ms). Each change is\n"
      "appended to the state; it is written whole after N changes (1024, at most\n"
      "16384), or at every change when N is 0.\n");
}

volatile sig_atomic_t stopRequested = 0;

void RequestStop(int) { stopRequested = 1; }

// Randomness for the model's nonces. Should the system give none, the
// bytes stay zero and the model refuses to issue a nonce.
void Random(void*, uint8_t* bytes, uint32_t length) {
  for (uint32_t i = 0; i < length; ++i) bytes[i] = 0;
  uint32_t done = 0;
  while (done < length) {
    const ssize_t n = getrandom(bytes + done, length - done, 0);
    if (n <= 0) return;
    done += static_cast<uint32_t>(n);
  }
}

// The model's clock, for the rests of entries guessed at.
uint64_t Clock(void*) { return static_cast<uint64_t>(kelvane::daemon::NowMs()); }

// The model, 400 KiB of lists and digests, lives on the heap and is wiped
// before it is released.
struct WipeAndDelete {
  void operator()(kelvane::DriverModel* model) const {
    kelvane::ModelWipe(model);
    delete model;
  }
};

sigset_t StopSignals() {
  sigset_t stopping;
  sigemptyset(&stopping);
  sigaddset(&stopping, SIGTERM);
  sigaddset(&stopping, SIGINT);
  return stopping;
}

// SIGTERM and SIGINT set the flag, and reach the daemon however its parent
// left the signal mask: during the start, which checks the flag between
// its steps, nothing holds them back. The handler does not restart a call
// it interrupts, so no step waits on past one. A write past the file size
// limit fails (and the change is undone) rather than ending the daemon.
bool InstallStopSignals() {
  struct sigaction action {};
  action.sa_handler = RequestStop;
  sigemptyset(&action.sa_mask);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  const sigset_t stopping = StopSignals();
  return sigaction(SIGTERM, &action, nullptr) == 0 && sigaction(SIGINT, &action, nullptr) == 0 &&
         sigaction(SIGPIPE, &ignore, nullptr) == 0 && sigaction(SIGXFSZ, &ignore, nullptr) == 0 &&
         sigprocmask(SIG_UNBLOCK, &stopping, nullptr) == 0;
}

// While serving they are blocked but during the wait, so that none is lost
// between a check of the flag and the wait.
bool BlockStopSignals(sigset_t* waitMask) {
  const sigset_t stopping = StopSignals();
  return sigprocmask(SIG_BLOCK, &stopping, waitMask) == 0;
}

int SignalsFailed() {
  const std::string reason = kelvane::daemon::ErrorText(errno);
  fprintf(stderr, kelvane::daemon::Tr("kelvaned: signals: %s\n"), reason.c_str());
  return kExitFailure;
}

int Serve(const kelvane::daemon::Options& options) {
  // The model holds the digests of every entry's code: no core of the
  // daemon, and no other process of its user reads or traces it.
  if (!kelvane::GuardProcessMemory()) {
    fputs(kelvane::daemon::Tr("kelvaned: cannot keep its memory from other processes\n"), stderr);
    return kExitFailure;
  }
  if (!InstallStopSignals()) return SignalsFailed();
  kelvane::daemon::RootFolder folder(options.root);
  std::string error;
  if (!folder.Prepare(&error)) {
    fprintf(stderr, "kelvaned: %s\n", error.c_str());
    return kExitFailure;
  }
  if (stopRequested != 0) return 0;
  std::unique_ptr<kelvane::DriverModel, WipeAndDelete> model(new kelvane::DriverModel());
  kelvane::ModelInit(model.get(), kelvane::kTransportKey, Random, nullptr, Clock, nullptr);

  kelvane::daemon::StateFile state(folder.StatePath(), options.journalRecords);
  switch (state.Load(model.get(), stopRequested, &error)) {
    case kelvane::daemon::Loaded::kYes:
      break;
    case kelvane::daemon::Loaded::kStopped:
      return 0;
    case kelvane::daemon::Loaded::kRefused:
      // TRANSLATORS: %s says why the state file does not parse.
      fprintf(stderr,
              kelvane::daemon::Tr("kelvaned: %s.\nRefusing to start; the file is left as it is. "
                                  "Move it away to start with empty lists.\n"),
              error.c_str());
      return kExitState;
  }
  if (stopRequested != 0) return 0;
  kelvane::UniqueDescriptor listener = folder.Listen(&error);
  if (!listener.valid()) {
    fprintf(stderr, "kelvaned: %s\n", error.c_str());
    return kExitFailure;
  }
  kelvane::daemon::Server server(model.get(), &state, std::move(listener), options.timeouts);
  sigset_t waitMask;
  if (!BlockStopSignals(&waitMask)) return SignalsFailed();
  // TRANSLATORS: %s is the socket's path; scripts find the line by a
  // space and the path at its end, so keep " %s" last.
  fprintf(stderr, kelvane::daemon::Tr("kelvaned: serving %s\n"), folder.SocketPath().c_str());
  return server.Run(waitMask, stopRequested) ? 0 : kExitFailure;
}

}  // namespace

int main(int argc, char** argv) {
  kelvane::daemon::StartTranslation();
  kelvane::daemon::Options options;
  std::string error;
  if (!kelvane::daemon::ParseOptions(argc, argv, &options, &error)) {
    fprintf(stderr, "kelvaned: %s\n%s", error.c_str(), Usage());
    return kExitUsage;
  }
  if (options.help) {
    fputs(Usage(), stdout);
    return 0;
  }
  if (options.version) {
    printf("kelvaned %s\n", KELVANE_VERSION_STRING);
    return 0;
  }
  umask(077);
  return Serve(options);
}
