#pragma once

#include <benchmark/benchmark.h>
#include <map>
#include <string>

// Console output as usual, then one line per benchmark pair "<Name>/Literal" and "<Name>/Ours"
// that states how many times faster ours is. A pair may compare a counter instead of the
// time per iteration: the first of "median_ms" present in both runs is used. With repetitions,
// the medians are compared.
class ComparisonReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &reports) override;
    void Finalize() override;

private:
    struct Pair
    {
        double literal = 0;
        double ours = 0;
        std::string what;
        // Whether a median of repetitions was met; single runs no longer count then.
        bool fromMedian = false;
    };
    std::map<std::string, Pair> pairs;
};

// Runs the registered benchmarks with the reporter above; the body of every bench main().
int RunComparedBenchmarks(int argc, char **argv);
