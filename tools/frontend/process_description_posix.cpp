#include <time.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/text/shown_text.h"
#include "tools/frontend/process_description.h"

namespace kelvane::frontend {
namespace {

// What /proc/PID/stat tells of a process: its name, its state letter and
// its start, in clock ticks after boot. Empty when there is no such file
// (no procfs, or the process is gone).
struct ProcStat {
  std::string name;
  char state = 0;
  unsigned long long startTicks = 0;
};

bool ReadProcStat(unsigned long pid, ProcStat* stat) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(file, line)) return false;
  // "1234 (name) S 1 ...": the name may hold blanks and parentheses, so it
  // ends at the last ')'.
  const size_t open = line.find('('), close = line.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close < open) return false;
  stat->name = line.substr(open + 1, close - open - 1);
  std::istringstream fields(line.substr(close + 1));
  std::vector<std::string> field;
  for (std::string word; fields >> word;) field.push_back(word);
  // From the state (field 3) on; the start time is field 22.
  if (field.size() < 20 || field[0].size() != 1) return false;
  stat->state = field[0][0];
  stat->startTicks = std::stoull(field[19]);
  return true;
}

// The boot time, in seconds since the epoch; 0 when not known.
long long BootTime() {
  std::ifstream file("/proc/stat");
  for (std::string key; file >> key;) {
    if (key == "btime") {
      long long seconds = 0;
      return file >> seconds ? seconds : 0;
    }
    file.ignore(1 << 20, '\n');
  }
  return 0;
}

std::string LocalTime(time_t when) {
  struct tm parts;
  char text[64];
  if (localtime_r(&when, &parts) == nullptr ||
      strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S %Z", &parts) == 0) {
    return {};
  }
  return text;
}

}  // namespace

Message DescribeProcess(unsigned long pid) {
  if (pid == 0) return Say("another process");
  ProcStat stat;
  const long ticks = sysconf(_SC_CLK_TCK);
  const long long boot = BootTime();
  bool known = false;
  try {
    known = ReadProcStat(pid, &stat) && ticks > 0 && boot > 0;
  } catch (const std::exception&) {  // a field that is not a number
  }
  const std::string started =
      known ? LocalTime(static_cast<time_t>(boot + static_cast<long long>(stat.startTicks / ticks)))
            : "";
  if (started.empty()) return Say("process %lu", pid);
  // T: stopped by a signal; t: stopped by a debugger.
  const bool stopped = stat.state == 'T' || stat.state == 't';
  const std::string name = ShownText(stat.name);
  return stopped ? Say("process %lu (%s, stopped), started %s", pid, name, started)
                 : Say("process %lu (%s), started %s", pid, name, started);
}

}  // namespace kelvane::frontend
