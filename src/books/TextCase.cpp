#include "TextCase.h"

#include <QChar>
#include <QString>

#include <algorithm>

namespace TextCase {

namespace {

// Writes at most four bytes at out and returns the position after them.
char *PutUtf8(char32_t codePoint, char *out)
{
    if (codePoint < 0x80) {
        *out++ = char(codePoint);
    } else if (codePoint < 0x800) {
        *out++ = char(0xC0 | (codePoint >> 6));
        *out++ = char(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        *out++ = char(0xE0 | (codePoint >> 12));
        *out++ = char(0x80 | ((codePoint >> 6) & 0x3F));
        *out++ = char(0x80 | (codePoint & 0x3F));
    } else {
        *out++ = char(0xF0 | (codePoint >> 18));
        *out++ = char(0x80 | ((codePoint >> 12) & 0x3F));
        *out++ = char(0x80 | ((codePoint >> 6) & 0x3F));
        *out++ = char(0x80 | (codePoint & 0x3F));
    }
    return out;
}

char AsciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

} // namespace

void AppendLowered(QStringView text, std::string &out)
{
    // Four bytes per UTF-16 unit is more than any lowered character needs.
    const std::size_t start = out.size();
    out.resize(start + 4 * std::size_t(text.size()));
    char *write = out.data() + start;
    const char16_t *read = text.utf16();
    const char16_t *const end = read + text.size();
    while (read != end) {
        // Runs of ASCII, the bulk of the books' texts, go through a loop the compiler vectorises.
        const char16_t *asciiEnd = read;
        while (asciiEnd != end && *asciiEnd < 0x80) {
            ++asciiEnd;
        }
        for (; read != asciiEnd; ++read, ++write) {
            const auto c = char(*read);
            *write = char(c + (unsigned(c - 'A') < 26U ? 'a' - 'A' : 0));
        }
        if (read == end) {
            break;
        }
        const char16_t unit = *read++;
        char32_t codePoint = unit;
        if (QChar::isHighSurrogate(unit) && read != end && QChar::isLowSurrogate(*read)) {
            codePoint = QChar::surrogateToUcs4(unit, *read++);
        } else if (QChar::isSurrogate(unit)) {
            codePoint = QChar::ReplacementCharacter;
        }
        write = PutUtf8(QChar::toLower(codePoint), write);
    }
    out.resize(std::size_t(write - out.data()));
}

std::string Lowered(QStringView text)
{
    std::string lowered;
    lowered.reserve(std::size_t(text.size()));
    AppendLowered(text, lowered);
    return lowered;
}

std::string Lowered(std::string_view utf8)
{
    const bool ascii = std::all_of(utf8.begin(), utf8.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (!ascii) {
        return Lowered(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
    }
    std::string lowered(utf8);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), AsciiLower);
    return lowered;
}

} // namespace TextCase
