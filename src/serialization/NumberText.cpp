#include "NumberText.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace JSONSerialization::NumberText {

namespace {

// The value of a JSON number that std::from_chars finds beyond the range of a double: infinity
// when its magnitude is above the largest double, zero when below the smallest, either signed.
double BeyondDouble(std::string_view number)
{
    const bool negative = number.starts_with('-');
    const std::size_t exponentAt = std::min(number.find_first_of("eE"), number.size());
    std::string_view digits = number.substr(0, exponentAt);
    digits.remove_prefix(negative ? 1 : 0);
    // The power of ten of the first significant digit: JSON allows a leading zero only as the
    // whole integer part, which then carries no significant digit.
    const std::size_t point = std::min(digits.find('.'), digits.size());
    qint64 power = 0;
    if (!digits.starts_with('0')) {
        power = qint64(point) - 1;
    } else if (const std::size_t first = digits.find_first_not_of("0.");
               first != std::string_view::npos) {
        power = -qint64(first - point);
    }
    // Saturated well beyond any difference that counts, and far from overflowing.
    constexpr qint64 ExponentLimit = qint64(1) << 40;
    qint64 exponent = 0;
    for (const char c : number.substr(std::min(exponentAt + 1, number.size()))) {
        if (c >= '0' && c <= '9') {
            exponent = std::min(exponent * 10 + (c - '0'), ExponentLimit);
        }
    }
    if (number.find('-', exponentAt) != std::string_view::npos) {
        exponent = -exponent;
    }
    const double magnitude = power + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    return negative ? -magnitude : magnitude;
}

// Most numbers in documents are short integers. Up to digits10 digits cannot overflow, so these
// are read digit by digit, which is several times quicker than std::from_chars.
std::optional<qint64> ShortInteger(std::string_view text)
{
    const bool negative = text.starts_with('-');
    const std::string_view digits = text.substr(negative ? 1 : 0);
    if (digits.empty() || digits.size() > std::size_t(std::numeric_limits<qint64>::digits10)) {
        return std::nullopt;
    }
    qint64 value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

} // namespace

std::optional<Number> Value(std::string_view text)
{
    if (const std::optional<qint64> integer = ShortInteger(text)) {
        return *integer;
    }
    // std::from_chars rounds exactly; RapidJSON's own exact reading misreads some numbers
    // ("0e-85") and reads past a table of its own for others.
    const char *end = text.data() + text.size();
    qint64 integer = 0;
    if (const auto read = std::from_chars(text.data(), end, integer);
        read.ec == std::errc() && read.ptr == end) {
        return integer;
    }
    return Real(text);
}

std::optional<double> Real(std::string_view text)
{
    const char *end = text.data() + text.size();
    double real = 0;
    const auto read = std::from_chars(text.data(), end, real);
    if (read.ptr != end || read.ec == std::errc::invalid_argument) {
        return std::nullopt;
    }
    if (read.ec == std::errc::result_out_of_range) {
        real = BeyondDouble(text);
    }
    return real;
}

} // namespace JSONSerialization::NumberText
