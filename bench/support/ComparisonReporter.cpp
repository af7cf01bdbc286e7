#include "ComparisonReporter.h"

#include <iomanip>
#include <sstream>

namespace {

double Measure(const benchmark::BenchmarkReporter::Run &run, std::string &what)
{
    const auto median = run.counters.find("median_ms");
    if (median != run.counters.end()) {
        what = "median ms per call";
        return median->second.value;
    }
    what = "time per iteration";
    return run.GetAdjustedRealTime();
}

} // namespace

void ComparisonReporter::ReportRuns(const std::vector<Run> &reports)
{
    ConsoleReporter::ReportRuns(reports);
    for (const Run &run : reports) {
        // With --benchmark_repetitions, the median of the repetitions stands for the pair;
        // without, the one run.
        const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        if (run.error_occurred || (run.run_type == Run::RT_Aggregate && !median)) {
            continue;
        }
        const std::string name = run.run_name.function_name;
        const auto slash = name.rfind('/');
        if (slash == std::string::npos) {
            continue;
        }
        const std::string side = name.substr(slash + 1);
        Pair &pair = pairs[name.substr(0, slash)];
        if (pair.fromMedian && !median) {
            continue;
        }
        if (side == "Literal") {
            pair.literal = Measure(run, pair.what);
        } else if (side == "Ours") {
            pair.ours = Measure(run, pair.what);
        }
        pair.fromMedian = pair.fromMedian || median;
    }
}

void ComparisonReporter::Finalize()
{
    ConsoleReporter::Finalize();
    for (const auto &[name, pair] : pairs) {
        if (pair.literal > 0 && pair.ours > 0) {
            // Formatted apart, so that the console stream keeps its own flags.
            std::ostringstream line;
            line << std::left << std::setw(28) << name << " literal / ours = " << std::right
                 << std::fixed << std::setprecision(1) << std::setw(10) << pair.literal / pair.ours
                 << "x  (" << pair.what << ")\n";
            GetOutputStream() << line.str();
        }
    }
}

int RunComparedBenchmarks(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    ComparisonReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
