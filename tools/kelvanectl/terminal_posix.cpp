// The terminal on POSIX systems. The hidden prompt works on /dev/tty, so it
// asks the person at the terminal even when standard input is redirected.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>

#include "base/unique_descriptor.h"
#include "tools/frontend/locale_text.h"
#include "tools/kelvanectl/read_line.h"
#include "tools/kelvanectl/terminal.h"

namespace kelvane::ctl::terminal {
namespace {

// Reads one byte from `descriptor`, as ReadLine wants it.
auto ByteReader(int descriptor) {
  return [descriptor](char* byte) {
    for (;;) {
      const ssize_t got = read(descriptor, byte, 1);
      if (got >= 0) return static_cast<int>(got);
      if (errno != EINTR) return -1;
    }
  };
}

void WriteAll(int descriptor, const char* text) {
  size_t left = strlen(text);
  while (left > 0) {
    const ssize_t written = write(descriptor, text, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    text += written;
    left -= static_cast<size_t>(written);
  }
}

// The terminal whose echo is off, for the signal handlers to restore and
// to silence again.
int echoOffTerminal = -1;
termios echoOnSettings;
termios echoOffSettings;

// Signals that end the program while the echo is off.
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr size_t kEndingSignalCount = std::size(kEndingSignals);

void RestoreEchoAndRaise(int signal) {
  tcsetattr(echoOffTerminal, TCSAFLUSH, &echoOnSettings);
  raise(signal);  // the handler was reset on entry: this ends the program
}

// Ctrl-Z at the prompt: the shell gets its terminal back as it was, and
// the typing is hidden again once the program continues (fg).
void RestoreEchoAndStop(int /*signal*/) {
  const int saved = errno;
  tcsetattr(echoOffTerminal, TCSAFLUSH, &echoOnSettings);
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  struct sigaction mine {};
  sigaction(SIGTSTP, &stop, &mine);
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
  raise(SIGTSTP);  // stops here until SIGCONT
  sigaction(SIGTSTP, &mine, nullptr);
  // SIGCONT's handler hid the typing again already, and dropped what was
  // typed to the shell meanwhile; what is typed since is the answer, which
  // a second flush here would drop.
  tcsetattr(echoOffTerminal, TCSANOW, &echoOffSettings);
  errno = saved;
}

// Continued after any stop, one this program did not see coming (SIGSTOP)
// too: the typing is hidden again, and what was typed meanwhile dropped.
void HideAgain(int /*signal*/) {
  const int saved = errno;
  tcsetattr(echoOffTerminal, TCSAFLUSH, &echoOffSettings);
  errno = saved;
}

// The stop and continue signals while the echo is off, and their handlers.
constexpr int kStopSignals[] = {SIGTSTP, SIGCONT};
constexpr size_t kStopSignalCount = std::size(kStopSignals);
void (*const kStopHandlers[])(int) = {RestoreEchoAndStop, HideAgain};

// Turns the echo of `terminal` off for its lifetime.
class EchoOff {
 public:
  explicit EchoOff(int terminal) : terminal_(terminal) {
    if (tcgetattr(terminal, &echoOnSettings) != 0) return;
    echoOffTerminal = terminal;
    struct sigaction restore {};
    restore.sa_handler = RestoreEchoAndRaise;
    restore.sa_flags = SA_RESETHAND;
    sigemptyset(&restore.sa_mask);
    for (size_t i = 0; i < kEndingSignalCount; ++i) {
      sigaction(kEndingSignals[i], &restore, &previous_[i]);
    }
    echoOffSettings = echoOnSettings;
    echoOffSettings.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    for (size_t i = 0; i < kStopSignalCount; ++i) {
      struct sigaction handle {};
      handle.sa_handler = kStopHandlers[i];
      sigemptyset(&handle.sa_mask);
      handle.sa_flags = SA_RESTART;
      sigaction(kStopSignals[i], &handle, &previousStop_[i]);
    }
    active_ = tcsetattr(terminal, TCSAFLUSH, &echoOffSettings) == 0;
  }

  ~EchoOff() {
    if (echoOffTerminal < 0) return;
    if (active_) tcsetattr(terminal_, TCSAFLUSH, &echoOnSettings);
    for (size_t i = 0; i < kEndingSignalCount; ++i) {
      sigaction(kEndingSignals[i], &previous_[i], nullptr);
    }
    for (size_t i = 0; i < kStopSignalCount; ++i) {
      sigaction(kStopSignals[i], &previousStop_[i], nullptr);
    }
    echoOffTerminal = -1;
  }

  EchoOff(const EchoOff&) = delete;
  EchoOff& operator=(const EchoOff&) = delete;

  bool active() const { return active_; }

 private:
  int terminal_;
  bool active_ = false;
  struct sigaction previous_[kEndingSignalCount] {};
  struct sigaction previousStop_[kStopSignalCount] {};
};

volatile sig_atomic_t interrupted = 0;

// The second Ctrl-C's message: two buffers, so that the handler always
// finds a whole one while the next is written.
char inFlight[2][1024];
size_t inFlightLength[2];
volatile sig_atomic_t inFlightSlot = -1;

void OnInterrupt(int signal) {
  if (interrupted == 0) {
    interrupted = 1;
    return;
  }
  const int slot = inFlightSlot;
  if (slot >= 0) {
    const ssize_t ignored = write(STDERR_FILENO, inFlight[slot], inFlightLength[slot]);
    static_cast<void>(ignored);
  }
  ::signal(signal, SIG_DFL);
  raise(signal);
}

}  // namespace

std::vector<std::string> Arguments(int argc, char** argv) {
  std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (!frontend::LocaleConverts()) return arguments;
  // Typed in the locale's character set; one that is no text there stays
  // as typed, and is refused as no UTF-8 where it matters.
  for (std::string& argument : arguments) {
    if (std::optional<std::string> utf8 = frontend::LocaleToUtf8(argument)) argument = *utf8;
  }
  return arguments;
}

bool IsTerminal(FILE* stream) { return isatty(fileno(stream)) == 1; }

LineRead ReadStandardInput(frontend::Secret* line) {
  return ReadLine(ByteReader(STDIN_FILENO), line);
}

LineRead PromptHidden(const char* prompt, frontend::Secret* line) {
  const UniqueDescriptor terminal(open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC));
  if (!terminal.valid()) return LineRead::kNoTerminal;
  EchoOff echoOff(terminal.get());
  if (!echoOff.active()) return LineRead::kNoTerminal;
  WriteAll(
      terminal.get(),
      (frontend::LocaleConverts() ? frontend::Utf8ToLocale(prompt) : std::string(prompt)).c_str());
  const LineRead result = ReadLine(ByteReader(terminal.get()), line);
  // Typed in the locale's character set; a code that is no text there is
  // refused as no UTF-8 later.
  if (result == LineRead::kLine && frontend::LocaleConverts()) frontend::LocaleToUtf8(line);
  WriteAll(terminal.get(), "\n");  // the one the user typed was not echoed
  return result;
}

void CatchInterrupt() {
  struct sigaction onInterrupt {};
  onInterrupt.sa_handler = OnInterrupt;
  // Restarted, so that the request in progress goes on.
  onInterrupt.sa_flags = SA_RESTART;
  sigemptyset(&onInterrupt.sa_mask);
  sigaction(SIGINT, &onInterrupt, nullptr);
}

bool Interrupted() { return interrupted != 0; }

void SetInFlight(const std::string& path) {
  if (path.empty()) {
    inFlightSlot = -1;
    return;
  }
  const int slot = inFlightSlot == 0 ? 1 : 0;
  const std::string text = InFlightText(path);
  inFlightLength[slot] = std::min(text.size(), sizeof inFlight[slot]);
  memcpy(inFlight[slot], text.data(), inFlightLength[slot]);
  inFlightSlot = slot;
}

}  // namespace kelvane::ctl::terminal
