#include "orlenta/serialization/Currency.h"

#include <cmath>
#include <limits>

namespace JSONSerialization {

namespace {

constexpr qint64 UnitsPerWhole = 10000;
// 2^63 exactly; every double at or above it lies outside the count's range.
constexpr double CountLimit = 9223372036854775808.0;

} // namespace

Currency Currency::FromDouble(double value)
{
    const double rounded = std::round(value * static_cast<double>(UnitsPerWhole));
    if (std::isnan(rounded)) {
        return {};
    }
    if (rounded >= CountLimit) {
        return Currency(std::numeric_limits<qint64>::max());
    }
    if (rounded < -CountLimit) {
        return Currency(std::numeric_limits<qint64>::min());
    }
    return Currency(static_cast<qint64>(rounded));
}

double Currency::ToDouble() const
{
    return static_cast<double>(units) / static_cast<double>(UnitsPerWhole);
}

QString Currency::ToString() const
{
    // Unsigned, so that the magnitude of the smallest count does not overflow.
    const quint64 magnitude =
        units < 0 ? 0 - static_cast<quint64>(units) : static_cast<quint64>(units);
    return QStringLiteral("%1%2.%3")
        .arg(units < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / UnitsPerWhole)
        .arg(magnitude % UnitsPerWhole, 4, 10, QLatin1Char('0'));
}

} // namespace JSONSerialization
