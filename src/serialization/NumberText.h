#pragma once

#include <QtGlobal>
#include <optional>
#include <string_view>
#include <variant>

namespace JSONSerialization::NumberText {

using Number = std::variant<qint64, double>;

// The value of a JSON number's text: exact when it is an integer within 64 bits, the nearest
// double otherwise (infinity or zero beyond the range of a double); nothing for a text that is
// not a number.
std::optional<Number> Value(std::string_view text);
// The nearest double, as Value gives it for a number with a fraction or an exponent; the text
// need not be tried as an integer first.
std::optional<double> Real(std::string_view text);

} // namespace JSONSerialization::NumberText
