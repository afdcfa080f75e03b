// The micro-benchmarks' driver: Google Benchmark's own flags and table, and
// after it each variant's time beside the plain form's of the same input.
#include "harness.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <iomanip>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// Google Benchmark's console table, then a table of ratios: for each
// variant of <group>/<variant> other than "plain", the plain form's time over
// its own, so that above 1 is faster than plain. With repetitions, the
// ratio of the medians, and the range the ratio of any two runs can take
// (plain's fastest over the variant's slowest to plain's slowest over the
// variant's fastest): a range that holds 1 is a tie.
class WithRatios : public benchmark::ConsoleReporter {
  public:
    // In colour only on a terminal.
    WithRatios() : ConsoleReporter(::isatty(STDOUT_FILENO) == 1 ? OO_ColorTabular : OO_Tabular)
    {
    }

    void ReportRuns(const std::vector<Run>& reports) override
    {
        ConsoleReporter::ReportRuns(reports);
        // With --benchmark_report_aggregates_only, only the medians.
        for (const Run& run : reports) {
            const bool repetition = run.run_type == Run::RT_Iteration;
            if (run.error_occurred || (!repetition && run.aggregate_name != "median")) {
                continue;
            }
            const std::string& name = run.run_name.function_name;
            auto [at, added] = times_.try_emplace(name);
            if (added) {
                order_.push_back(name);
            }
            if (repetition || at->second.empty()) {
                at->second.push_back(run.GetAdjustedRealTime());
            }
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::ostream& out = GetOutputStream();
        out << "\nplain / variant: the plain form's time over the variant's (above 1: faster)\n";
        for (const std::string& name : order_) {
            const std::size_t slash = name.rfind('/');
            if (slash == std::string::npos || name.substr(slash + 1) == "plain") {
                continue;
            }
            const auto plain = times_.find(name.substr(0, slash) + "/plain");
            if (plain == times_.end()) {
                continue;
            }
            const std::vector<double>& ours = times_[name];
            const std::vector<double>& theirs = plain->second;
            out << std::left << std::setw(static_cast<int>(widest())) << name << std::right
                << std::fixed << std::setprecision(2) << std::setw(8)
                << median(theirs) / median(ours);
            if (ours.size() > 1 || theirs.size() > 1) {
                const auto [oursLow, oursHigh] = std::minmax_element(ours.begin(), ours.end());
                const auto [theirsLow, theirsHigh] =
                    std::minmax_element(theirs.begin(), theirs.end());
                out << "  (" << *theirsLow / *oursHigh << " to " << *theirsHigh / *oursLow << ")";
            }
            out << '\n';
        }
    }

  private:
    static double median(std::vector<double> times)
    {
        std::sort(times.begin(), times.end());
        const std::size_t middle = times.size() / 2;
        return times.size() % 2 == 1 ? times[middle] : (times[middle - 1] + times[middle]) / 2;
    }

    [[nodiscard]] std::size_t widest() const
    {
        std::size_t width = 0;
        for (const std::string& name : order_) {
            width = std::max(width, name.size());
        }
        return width + 2;
    }

    std::map<std::string, std::vector<double>> times_; // per iteration, one per repetition
    std::vector<std::string> order_;                   // the names as they ran
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    micro::addWordBenchmarks();
    micro::addIntegerBenchmarks();
    micro::addFindBenchmarks();
    micro::addPartitionBenchmarks();
    micro::addTagBenchmarks();
    micro::addPositionedBenchmarks();
    micro::addPairJoinBenchmarks();
    micro::addReadingBenchmarks();
    micro::addLastSeenBenchmarks();
    micro::addLatestFirstBenchmarks();
    WithRatios reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
