#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>

#include "tools/frontend/parallel_batch.h"

namespace kelvane::frontend {
namespace {

// From the front end to a worker: a unit's number, or this, to end.
constexpr uint32_t kNoMoreUnits = 0xFFFFFFFF;
// From a worker: a result's item index, or this, when a unit is done.
constexpr uint32_t kUnitDone = 0xFFFFFFFF;

bool Unreachable(Status status) {
  return status == Status::kUnreachable || status == Status::kNoAnswer;
}

// Whether the batch goes on after `sent`, as RunBatch decides.
bool GoesOn(const Sent& sent, bool keepGoing) {
  return !Unreachable(sent.outcome.status) && (keepGoing || IsDone(sent.outcome.status));
}

bool WriteAll(int fd, const std::string& bytes) {
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    done += static_cast<size_t>(wrote);
  }
  return true;
}

bool ReadAll(int fd, void* into, size_t size) {
  char* bytes = static_cast<char*>(into);
  for (size_t done = 0; done < size;) {
    const ssize_t got = read(fd, bytes + done, size - done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    done += static_cast<size_t>(got);
  }
  return true;
}

void Put(std::string* bytes, uint32_t value) { bytes->append(reinterpret_cast<char*>(&value), 4); }
void Put(std::string* bytes, const std::string& text) {
  Put(bytes, static_cast<uint32_t>(text.size()));
  *bytes += text;
}

bool Take(int fd, uint32_t* value) { return ReadAll(fd, value, sizeof *value); }
bool Take(int fd, std::string* text) {
  uint32_t size = 0;
  if (!Take(fd, &size) || size > (1u << 20)) return false;
  text->resize(size);
  return size == 0 || ReadAll(fd, &(*text)[0], size);
}

std::string Record(uint32_t index, const Sent& sent) {
  std::string bytes;
  Put(&bytes, index);
  Put(&bytes, static_cast<uint32_t>(sent.result));
  Put(&bytes, static_cast<uint32_t>(sent.outcome.status));
  Put(&bytes, sent.removedFirst ? 1u : 0u);
  Put(&bytes, sent.outcome.message);
  Put(&bytes, sent.outcome.shown);
  return bytes;
}

// The rest of a record whose index was read.
bool TakeRecord(int fd, Sent* sent) {
  uint32_t result = 0, status = 0, removedFirst = 0;
  if (!Take(fd, &result) || !Take(fd, &status) || !Take(fd, &removedFirst)) return false;
  sent->result = static_cast<int>(result);
  sent->outcome.status = static_cast<Status>(status);
  sent->removedFirst = removedFirst != 0;
  return Take(fd, &sent->outcome.message) && Take(fd, &sent->outcome.shown);
}

struct Worker {
  pid_t pid = -1;
  int toWorker = -1, fromWorker = -1;
  bool busy = false;
  size_t unit = 0;
};

// A worker's life: units in, results out, until told to end or the front
// end is gone. Ctrl-C is the front end's to answer: it sends no further
// unit, and the request under way here is finished.
[[noreturn]] void Work(int in, int out, const std::vector<std::vector<size_t>>& units,
                       bool keepGoing, const ParallelSteps& steps) {
  signal(SIGINT, SIG_IGN);
  uint32_t unit = 0;
  while (Take(in, &unit) && unit < units.size()) {
    for (size_t index : units[unit]) {
      const Sent sent = steps.batch.send(index);
      if (!WriteAll(out, Record(static_cast<uint32_t>(index), sent))) break;
      if (!GoesOn(sent, keepGoing)) break;
    }
    std::string done;
    Put(&done, kUnitDone);
    if (!WriteAll(out, done)) break;
  }
  steps.leaving();
  _exit(0);
}

void CloseAll(const std::vector<Worker>& pool) {
  for (const Worker& worker : pool) {
    if (worker.toWorker >= 0) close(worker.toWorker);
    if (worker.fromWorker >= 0) close(worker.fromWorker);
  }
}

// Starts a worker into `pool`; false when the system gives none.
bool Start(std::vector<Worker>* pool, const std::vector<std::vector<size_t>>& units, bool keepGoing,
           const ParallelSteps& steps) {
  int down[2], up[2];
  if (pipe2(down, O_CLOEXEC) != 0) return false;
  if (pipe2(up, O_CLOEXEC) != 0) {
    close(down[0]);
    close(down[1]);
    return false;
  }
  fflush(stdout);
  fflush(stderr);
  const pid_t pid = fork();
  if (pid == 0) {
    CloseAll(*pool);
    close(down[1]);
    close(up[0]);
    Work(down[0], up[1], units, keepGoing, steps);
  }
  close(down[0]);
  close(up[1]);
  if (pid < 0) {
    close(down[1]);
    close(up[0]);
    return false;
  }
  Worker worker;
  worker.pid = pid;
  worker.toWorker = down[1];
  worker.fromWorker = up[0];
  pool->push_back(worker);
  return true;
}

}  // namespace

BatchResult RunParallelBatch(const std::vector<PathItem>& items, const std::vector<size_t>& unitOf,
                             size_t workers, bool keepGoing, const ParallelSteps& steps) {
  // The units, in the order of their first item.
  std::vector<std::vector<size_t>> units;
  std::map<size_t, size_t> numbered;
  for (size_t i = 0; i < items.size(); ++i) {
    const auto found = numbered.emplace(unitOf[i], units.size());
    if (found.second) units.emplace_back();
    units[found.first->second].push_back(i);
  }
  if (workers <= 1 || units.size() <= 1) return RunBatch(items, keepGoing, steps.batch);

  // A worker gone would end the front end with SIGPIPE at the next unit.
  struct sigaction ignore {
  }, previous{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &previous);
  std::vector<Worker> pool;
  while (pool.size() < std::min(workers, units.size()) && Start(&pool, units, keepGoing, steps)) {
  }
  if (pool.empty()) {
    sigaction(SIGPIPE, &previous, nullptr);
    return RunBatch(items, keepGoing, steps.batch);
  }

  BatchResult batch;
  batch.total = items.size();
  std::vector<std::optional<Sent>> got(items.size());
  size_t nextUnit = 0, nextReported = 0;
  // Results are reported in the items' order, each as soon as all before
  // it were reported or will never be sent.
  auto report = [&](bool all) {
    for (; nextReported < items.size(); ++nextReported) {
      if (!got[nextReported]) {
        if (!all) break;
        continue;
      }
      steps.batch.reported(nextReported, {&items[nextReported], *got[nextReported]});
    }
  };
  auto dispatch = [&](Worker& worker) {
    if (batch.stop == Stop::kNone && steps.batch.interrupted()) batch.stop = Stop::kInterrupted;
    uint32_t unit = kNoMoreUnits;
    if (batch.stop == Stop::kNone && nextUnit < units.size())
      unit = static_cast<uint32_t>(nextUnit);
    std::string bytes;
    Put(&bytes, unit);
    worker.busy = unit != kNoMoreUnits && WriteAll(worker.toWorker, bytes);
    if (!worker.busy) {
      close(worker.toWorker);
      worker.toWorker = -1;
      return;
    }
    worker.unit = nextUnit++;
    for (size_t index : units[worker.unit]) steps.batch.sending(index);
  };
  for (Worker& worker : pool) dispatch(worker);

  for (;;) {
    std::vector<pollfd> watched;
    std::vector<Worker*> of;
    for (Worker& worker : pool) {
      if (!worker.busy) continue;
      watched.push_back({worker.fromWorker, POLLIN, 0});
      of.push_back(&worker);
    }
    if (watched.empty()) break;
    if (poll(watched.data(), watched.size(), -1) < 0) {
      if (errno != EINTR) break;
      if (steps.batch.interrupted() && batch.stop == Stop::kNone) batch.stop = Stop::kInterrupted;
      continue;
    }
    for (size_t i = 0; i < watched.size(); ++i) {
      if (watched[i].revents == 0) continue;
      Worker& worker = *of[i];
      uint32_t index = 0;
      Sent sent{};
      if (Take(worker.fromWorker, &index) && index == kUnitDone) {
        dispatch(worker);
        continue;
      }
      if (index >= items.size() || !TakeRecord(worker.fromWorker, &sent)) {
        // The worker ended without a word: its request under way may have
        // been carried out.
        for (size_t item : units[worker.unit]) {
          if (got[item]) continue;
          got[item] = Sent{0, Said(Status::kNoAnswer, kNoAnswerMessage)};
          break;
        }
        if (batch.stop == Stop::kNone) batch.stop = Stop::kUnreachable;
        worker.busy = false;
        report(false);
        continue;
      }
      got[index] = sent;
      if (batch.stop == Stop::kNone && !GoesOn(sent, keepGoing)) {
        batch.stop = Unreachable(sent.outcome.status) ? Stop::kUnreachable : Stop::kFailure;
      }
      report(false);
    }
  }
  report(true);
  CloseAll(pool);
  for (const Worker& worker : pool) {
    while (waitpid(worker.pid, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  sigaction(SIGPIPE, &previous, nullptr);

  for (size_t i = 0; i < items.size(); ++i) {
    if (got[i]) batch.results.push_back({&items[i], *got[i]});
  }
  // As RunBatch: a stop that left nothing unsent is no stop.
  if (batch.results.size() == items.size()) batch.stop = Stop::kNone;
  return batch;
}

}  // namespace kelvane::frontend
