#pragma once

#include <QString>
#include <vector>

// The generated archive the benchmarks read: $ORLENTA_BENCH_ARCHIVE, else the one that
// scripts/bench generates into the build tree. Aborts with a hint when it does not exist.
QString BenchArchivePath();

// Median of per-call times in milliseconds.
double MedianMs(std::vector<double> samples);
