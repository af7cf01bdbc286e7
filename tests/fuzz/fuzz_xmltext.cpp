// Arbitrary text through the date and colour readers; what they read must survive being
// written and read again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <orlenta/serialization/XmlText.h>
#include <stdexcept>

using namespace JSONSerialization::XmlText;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));

    const QColor color = ColorFromXmlString(text);
    if (ColorFromXmlString(ColorToXmlString(color)) != color) {
        __builtin_trap();
    }

    QDateTime date;
    try {
        date = DateFromXmlString(text);
    } catch (const std::invalid_argument &) {
        return 0;
    }
    // The text has no room for a year before 1, since "-" separates the date's fields, nor for
    // an offset of 100 hours or more (two hour digits), which "+99:99" reads as.
    constexpr int HundredHours = 100 * 3600;
    if (date.isValid() &&
        (date.date().year() < 1 || std::abs(date.offsetFromUtc()) >= HundredHours)) {
        return 0;
    }
    const QDateTime again = DateFromXmlString(DateToXmlString(date));
    if (again != date || (date.isValid() && again.offsetFromUtc() != date.offsetFromUtc())) {
        __builtin_trap();
    }
    return 0;
}
