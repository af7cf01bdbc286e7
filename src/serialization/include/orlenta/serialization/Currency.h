#pragma once

#include "SerializationExport.h"

#include <QMetaType>
#include <QString>
#include <compare>

namespace JSONSerialization {

// A money amount with four decimal places, held exactly as a 64-bit count of ten-thousandths, so
// sums of amounts carry no binary rounding errors. Documents carry amounts as doubles.
class ORLENTA_SERIALIZATION_EXPORT Currency
{
public:
    Currency() = default;

    // Rounds to the nearest ten-thousandth, halves away from zero (decided on value × 10000 as a
    // double). Never fails, because a reader of documents takes whatever number it is given:
    // values beyond the range clamp to the smallest or largest amount, NaN gives 0.
    static Currency FromDouble(double value);
    static constexpr Currency FromUnits(qint64 units) { return Currency(units); }

    // Exact back and forth for counts below 2^51 (about 225 billion); above that a double cannot
    // tell every ten-thousandth apart.
    double ToDouble() const;
    constexpr qint64 Units() const { return units; }

    // "-12.3400": sign, whole part, and always four decimals; for debugging output.
    QString ToString() const;

    // clang-tidy 14 takes the literal 0 that a defaulted <=> compares with for a null pointer.
    // NOLINTNEXTLINE(modernize-use-nullptr)
    friend auto operator<=>(const Currency &, const Currency &) = default;

private:
    explicit constexpr Currency(qint64 count) : units(count) {}

    qint64 units = 0;
};

} // namespace JSONSerialization

Q_DECLARE_METATYPE(JSONSerialization::Currency)
