#include "orlenta/serialization/XmlText.h"

#include "ColourValue.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace JSONSerialization::XmlText {

namespace {

// Sign, two hour digits, ":", two minute digits.
constexpr std::size_t OffsetLength = 6;
// Documents turn offset minutes into hours with this factor, not an exact sixtieth; rounding the
// offset to whole seconds afterwards removes the difference again.
constexpr double HoursPerMinute = 0.0166666667;

// The writers fill a small buffer digit by digit: they run once per date or colour value of
// a document, where formatting through QString::arg cost more than all the rest.

// The fields have room for two digits; wider values keep their last two.
char16_t *PutTwoDigits(char16_t *out, int value)
{
    value %= 100;
    *out++ = char16_t(u'0' + value / 10);
    *out++ = char16_t(u'0' + value % 10);
    return out;
}

char16_t *PutNumber(char16_t *out, int value)
{
    if (value < 0) {
        *out++ = u'-';
    }
    std::array<char16_t, 10> digits{};
    std::size_t count = 0;
    auto magnitude = std::abs(qint64{value});
    do {
        digits[count++] = char16_t(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    while (count > 0) {
        *out++ = digits[--count];
    }
    return out;
}

char16_t *PutHexPair(char16_t *out, int channel)
{
    constexpr std::u16string_view hexDigits = u"0123456789ABCDEF";
    *out++ = hexDigits[std::size_t(channel >> 4) & 0xF];
    *out++ = hexDigits[std::size_t(channel) & 0xF];
    return out;
}

QString FromBuffer(const char16_t *begin, const char16_t *end)
{
    return QString::fromUtf16(begin, end - begin);
}

[[noreturn]] void ThrowMalformed(const QString &text)
{
    throw std::invalid_argument(
        QStringLiteral("Malformed date text \"%1\": expected year-month-day, \"T\", "
                       "hour:minute:second and an offset such as +01:00")
            .arg(text)
            .toStdString());
}

[[noreturn]] void ThrowOutOfRange(const QString &text)
{
    throw std::invalid_argument(
        QStringLiteral("Date text \"%1\" lies beyond the dates a QDateTime can hold")
            .arg(text)
            .toStdString());
}

// The texts run once per date or colour value of a document, so they are read in place, without
// a copy on the heap.

// Up to the first three pieces of text between separators; further pieces are never read.
struct Pieces
{
    std::array<std::u16string_view, 3> piece{};
    std::size_t count = 0;
};

Pieces Split(std::u16string_view text, std::u16string_view separators)
{
    Pieces pieces;
    std::size_t start = 0;
    while (pieces.count < pieces.piece.size()) {
        const std::size_t end = text.find_first_of(separators, start);
        pieces.piece[pieces.count++] = text.substr(start, end - start);
        if (end == std::u16string_view::npos) {
            break;
        }
        start = end + 1;
    }
    return pieces;
}

// Where the last count characters of text begin: a surrogate pair is one character, and so is
// a lone surrogate.
std::size_t StartOfLast(std::u16string_view text, std::size_t count)
{
    std::size_t at = text.size();
    for (std::size_t n = 0; n < count && at > 0; ++n) {
        --at;
        if (at > 0 && QChar::isLowSurrogate(text[at]) && QChar::isHighSurrogate(text[at - 1])) {
            --at;
        }
    }
    return at;
}

// The characters of text, as many as fit into out; returns how many there are in all.
template <std::size_t Size>
std::size_t Characters(std::u16string_view text, std::array<char32_t, Size> &out)
{
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size(); ++at, ++count) {
        char32_t character = text[at];
        if (at + 1 < text.size() && QChar::isHighSurrogate(text[at]) &&
            QChar::isLowSurrogate(text[at + 1])) {
            character = QChar::surrogateToUcs4(text[at], text[at + 1]);
            ++at;
        }
        if (count < Size) {
            out[count] = character;
        }
    }
    return count;
}

// Blanks, an optional sign, decimal digits; whatever follows (a fraction, letters) is ignored,
// which truncates toward zero. Saturates just beyond the int range, so the caller can tell that
// the number is too large for a field.
template <typename Char> qint64 LeadingWholeNumber(std::basic_string_view<Char> piece)
{
    constexpr qint64 Saturation = qint64{INT_MAX} + 1;
    std::size_t at = 0;
    while (at < piece.size() && (piece[at] == U' ' || piece[at] == U'\t')) {
        ++at;
    }
    const bool negative = at < piece.size() && piece[at] == U'-';
    if (at < piece.size() && (piece[at] == U'+' || piece[at] == U'-')) {
        ++at;
    }
    qint64 magnitude = 0;
    for (; at < piece.size() && piece[at] >= U'0' && piece[at] <= U'9'; ++at) {
        magnitude = std::min(magnitude * 10 + (piece[at] - U'0'), Saturation);
    }
    return negative ? -magnitude : magnitude;
}

int LeadingHexNumber(std::u32string_view pair)
{
    int value = 0;
    for (const char32_t c : pair) {
        const int digit = ColourValue::HexDigitValue(c);
        if (digit < 0) {
            break;
        }
        value = value * 16 + digit;
    }
    return value;
}

// Months outside 1 to 12 and days outside the month move into the neighbouring months and years,
// so that every text with numbers gives a date. Invalid when the year does not fit QDate.
QDate CalendarDate(qint64 year, qint64 month, qint64 day)
{
    const qint64 monthsSinceYearZero = year * 12 + (month - 1);
    qint64 astronomicalYear = monthsSinceYearZero / 12;
    if (monthsSinceYearZero % 12 < 0) {
        --astronomicalYear;
    }
    const int monthOfYear = static_cast<int>(monthsSinceYearZero - astronomicalYear * 12) + 1;
    // QDate has no year 0; like ISO 8601, take year 0 as 1 BC.
    const qint64 qtYear = astronomicalYear > 0 ? astronomicalYear : astronomicalYear - 1;
    if (!std::in_range<int>(qtYear)) {
        return {};
    }
    return QDate(static_cast<int>(qtYear), monthOfYear, 1).addDays(day - 1);
}

} // namespace

QString DateToXmlString(const QDateTime &date)
{
    if (!date.isValid()) {
        return {};
    }
    const QDate day = date.date();
    const QTime time = date.time();
    // Years before 1 are written as ISO 8601 counts them (1 BC is 0), as DateFromXmlString reads.
    const int year = day.year() > 0 ? day.year() : day.year() + 1;
    const int offsetSeconds = date.offsetFromUtc();
    const int absoluteOffset = std::abs(offsetSeconds);
    std::array<char16_t, 32> buffer{};
    char16_t *out = PutNumber(buffer.data(), year);
    *out++ = u'-';
    out = PutTwoDigits(out, day.month());
    *out++ = u'-';
    out = PutTwoDigits(out, day.day());
    *out++ = u'T';
    out = PutTwoDigits(out, time.hour());
    *out++ = u':';
    out = PutTwoDigits(out, time.minute());
    *out++ = u':';
    out = PutTwoDigits(out, time.second());
    *out++ = offsetSeconds < 0 ? u'-' : u'+';
    // Whole minutes by integer division: the integer part of the hours' fraction × 60, free of a
    // double's rounding (a fraction of 1/60 h times 60 may come out just below 1).
    out = PutTwoDigits(out, absoluteOffset / 3600);
    *out++ = u':';
    out = PutTwoDigits(out, absoluteOffset % 3600 / 60);
    return FromBuffer(buffer.data(), out);
}

QString ColorToXmlString(const QColor &color)
{
    const QColor rgb = color.toRgb();
    std::array<char16_t, 8> buffer{};
    char16_t *out = PutHexPair(buffer.data(), rgb.red());
    out = PutHexPair(out, rgb.green());
    out = PutHexPair(out, rgb.blue());
    out = PutHexPair(out, ColourValue::TransparencyFromAlpha(rgb.alpha()));
    return FromBuffer(buffer.data(), out);
}

QDateTime DateFromXmlString(const QString &text)
{
    if (text.isEmpty()) {
        return {};
    }
    // The offset is the last six characters, not UTF-16 code units.
    const std::u16string_view all(QStringView(text).utf16(), std::size_t(text.size()));
    const std::u16string_view body = all.substr(0, StartOfLast(all, OffsetLength));

    // Separators match ignoring case, as texts are compared throughout.
    const Pieces halves = Split(body, u"Tt");
    if (halves.count < 2) {
        ThrowMalformed(text);
    }
    const Pieces dateParts = Split(halves.piece[0], u"-");
    const Pieces timeParts = Split(halves.piece[1], u":");
    if (dateParts.count < 3 || timeParts.count < 3) {
        ThrowMalformed(text);
    }
    std::array<qint64, 6> fields{};
    for (std::size_t i = 0; i < 3; ++i) {
        fields[i] = LeadingWholeNumber(dateParts.piece[i]);
        fields[i + 3] = LeadingWholeNumber(timeParts.piece[i]);
    }
    if (!std::all_of(fields.begin(), fields.end(),
                     [](qint64 field) { return std::in_range<int>(field); })) {
        ThrowOutOfRange(text);
    }
    const auto [year, month, dayOfMonth, hour, minute, second] = fields;

    // A body with two halves leaves exactly six characters for the offset.
    std::array<char32_t, OffsetLength> offsetCharacters{};
    Characters(all.substr(body.size()), offsetCharacters);
    const std::u32string_view offset(offsetCharacters.data(), offsetCharacters.size());
    const double offsetMagnitude =
        static_cast<double>(LeadingWholeNumber(offset.substr(1, 2))) +
        static_cast<double>(LeadingWholeNumber(offset.substr(4, 2))) * HoursPerMinute;
    const double offsetHours = offset.front() == U'-' ? -offsetMagnitude : offsetMagnitude;
    const int offsetSeconds = static_cast<int>(std::lround(offsetHours * 3600.0));

    QDateTime date = QDateTime(CalendarDate(year, month, dayOfMonth), QTime(0, 0),
                               Qt::OffsetFromUTC, offsetSeconds)
                         .addSecs(hour * 3600 + minute * 60 + second);
    if (!date.isValid()) {
        ThrowOutOfRange(text);
    }
    return date;
}

QColor ColorFromXmlString(const QString &text)
{
    std::array<char32_t, 8> characters{};
    if (Characters(std::u16string_view(QStringView(text).utf16(), std::size_t(text.size())),
                   characters) != characters.size()) {
        return {Qt::black};
    }
    const std::u32string_view all(characters.data(), characters.size());
    const auto channel = [&all](std::size_t index) {
        return LeadingHexNumber(all.substr(index * 2, 2));
    };
    return {channel(0), channel(1), channel(2), ColourValue::AlphaFromTransparency(channel(3))};
}

} // namespace JSONSerialization::XmlText
