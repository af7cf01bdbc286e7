#include "TextColor.h"

#include "ColourValue.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace TextColor {

namespace {

// Only ASCII matters here, so the UTF-8 bytes are read as they are, without a conversion.

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::string_view SkipBlanks(std::string_view text)
{
    const std::size_t start = text.find_first_not_of(" \t");
    return start == std::string_view::npos ? std::string_view() : text.substr(start);
}

double HexValue(std::string_view digits)
{
    double value = 0;
    for (const char c : digits) {
        const int digit = ColourValue::HexDigitValue(static_cast<unsigned char>(c));
        if (digit < 0) {
            break;
        }
        value = value * 16 + digit;
    }
    return value;
}

std::size_t DigitsFrom(std::string_view text, std::size_t at)
{
    while (at < text.size() && IsDigit(text[at])) {
        ++at;
    }
    return at;
}

// A decimal number at the start of text (optional sign, digits, fraction, exponent); 0 when
// there is none.
double DecimalValue(std::string_view text)
{
    std::size_t end = 0;
    if (end < text.size() && (text[end] == '+' || text[end] == '-')) {
        ++end;
    }
    const std::size_t integerEnd = DigitsFrom(text, end);
    bool hasDigits = integerEnd > end;
    std::size_t mantissaEnd = integerEnd;
    if (mantissaEnd < text.size() && text[mantissaEnd] == '.') {
        const std::size_t fractionEnd = DigitsFrom(text, mantissaEnd + 1);
        hasDigits = hasDigits || fractionEnd > mantissaEnd + 1;
        mantissaEnd = fractionEnd;
    }
    if (!hasDigits) {
        return 0;
    }
    std::size_t numberEnd = mantissaEnd;
    if (mantissaEnd < text.size() && (text[mantissaEnd] == 'e' || text[mantissaEnd] == 'E')) {
        std::size_t exponentStart = mantissaEnd + 1;
        if (exponentStart < text.size() &&
            (text[exponentStart] == '+' || text[exponentStart] == '-')) {
            ++exponentStart;
        }
        const std::size_t exponentEnd = DigitsFrom(text, exponentStart);
        if (exponentEnd > exponentStart) {
            numberEnd = exponentEnd;
        }
    }
    // from_chars takes no leading "+".
    const std::size_t from = text[0] == '+' ? 1 : 0;
    double value = 0;
    const auto result = std::from_chars(text.data() + from, text.data() + numberEnd, value);
    return result.ec == std::errc() ? value : 0;
}

// Truncates toward zero and keeps the low 32 bits, so eight hexadecimal digits survive whole.
quint32 ToColorValue(double number)
{
    if (!std::isfinite(number) || std::fabs(number) >= 9.2e18) {
        return 0;
    }
    return static_cast<quint32>(static_cast<std::int64_t>(std::trunc(number)));
}

bool IsBlack(std::string_view text)
{
    constexpr std::string_view black = "black";
    if (text.size() != black.size()) {
        return false;
    }
    for (std::size_t i = 0; i < black.size(); ++i) {
        if ((text[i] | 0x20) != black[i]) {
            return false;
        }
    }
    return true;
}

// The number at the start of text, as the index files' colours are read: leading blanks are
// skipped, "&h" introduces hexadecimal digits, otherwise a decimal number with optional sign,
// fraction and exponent; reading stops at the first character that does not fit; 0 when
// there is no number.
double LeadingNumber(std::string_view text)
{
    text = SkipBlanks(text);
    if (text.size() >= 2 && text[0] == '&' && (text[1] == 'h' || text[1] == 'H')) {
        return HexValue(text.substr(2));
    }
    return DecimalValue(text);
}

} // namespace

quint32 FromIndexText(std::string_view utf8)
{
    if (IsBlack(utf8)) {
        return 0;
    }
    const std::size_t hash = utf8.find('#');
    if (hash == std::string_view::npos) {
        return ToColorValue(LeadingNumber(utf8));
    }
    // The "#" reads as "&h00". Before it, a number ends at the "&" at the latest; with nothing
    // but blanks before it, the hexadecimal digits after it make the number.
    const std::string_view head = utf8.substr(0, hash);
    if (SkipBlanks(head).empty()) {
        return ToColorValue(HexValue(utf8.substr(hash + 1)));
    }
    return ToColorValue(LeadingNumber(head));
}

quint32 ToRgba(quint32 value)
{
    const auto alpha = quint32(ColourValue::AlphaFromTransparency(int(value >> 24)));
    return (alpha << 24) | (value & 0xFFFFFFU);
}

} // namespace TextColor
