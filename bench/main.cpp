// Runs the benchmarks, then sets each kelvane benchmark beside its OpenSSL
// counterpart. A pair has the same name but for one part, "kelvane" in one
// and "openssl" in the other: Md5/kelvane/16384 and Md5/openssl/16384.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // In colour on a terminal only, as the library's own reporter would be.
  RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      // Each repetition, or their mean where only that is reported: a mean
      // counted beside its repetitions leaves their mean as it is.
      const bool timed = run.run_type == Run::RT_Iteration || run.aggregate_name == "mean";
      if (!timed || run.error_occurred) continue;
      Mean& mean = cpuTimes_[run.run_name.str()];
      mean.sum += run.GetAdjustedCPUTime();
      ++mean.count;
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::ostream& out = GetOutputStream();
    bool first = true;
    for (const auto& [name, ours] : cpuTimes_) {
      const size_t part = name.find("/kelvane");
      if (part == std::string::npos) continue;
      const auto theirs = cpuTimes_.find(std::string(name).replace(part, 8, "/openssl"));
      if (theirs == cpuTimes_.end()) continue;
      if (first) out << "\nSpeed relative to OpenSSL (its time / ours; above 1 is faster):\n";
      first = false;
      char line[160];
      std::snprintf(line, sizeof line, "  %-40s %8.3f\n", std::string(name).erase(part, 8).c_str(),
                    theirs->second.Value() / ours.Value());
      out << line;
    }
  }

 private:
  struct Mean {
    double sum = 0;
    int count = 0;
    double Value() const { return sum / count; }
  };
  std::map<std::string, Mean> cpuTimes_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
