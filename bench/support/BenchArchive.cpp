#include "BenchArchive.h"

#include <QFileInfo>
#include <algorithm>
#include <cstdlib>
#include <iostream>

QString BenchArchivePath()
{
    QString path = qEnvironmentVariable("ORLENTA_BENCH_ARCHIVE");
    if (path.isEmpty()) {
        path = QStringLiteral(ORLENTA_GENERATED_ARCHIVE);
    }
    if (!QFileInfo::exists(path)) {
        std::cerr << "No archive at " << qPrintable(path)
                  << "; run scripts/bench, which generates it.\n";
        std::exit(1);
    }
    return path;
}

double MedianMs(std::vector<double> samples)
{
    if (samples.empty()) {
        return 0;
    }
    const auto middle = samples.begin() + std::ptrdiff_t(samples.size() / 2);
    std::nth_element(samples.begin(), middle, samples.end());
    return *middle;
}
