#include "CompactWriter.h"

#include "PlainBytes.h"
#include "TextEncoder.h"

#include <algorithm>
#include <array>
#include <rapidjson/internal/dtoa.h>
#include <rapidjson/internal/itoa.h>
#include <string_view>

namespace JSONSerialization {

namespace {

// What follows the backslash for each byte that RapidJSON's Writer escapes, 0 for the others:
// the control characters (\u00XX unless they have a short form), the quote and the backslash.
constexpr std::array<char, 256> escapes = [] {
    std::array<char, 256> table{};
    for (std::size_t byte = 0; byte < 0x20; ++byte) {
        table[byte] = 'u';
    }
    table['\b'] = 'b';
    table['\t'] = 't';
    table['\n'] = 'n';
    table['\f'] = 'f';
    table['\r'] = 'r';
    table['"'] = '"';
    table['\\'] = '\\';
    return table;
}();

} // namespace

void CompactWriter::Key(const char *text, unsigned length)
{
    Separate();
    Quoted(text, length);
    Put(':');
    afterValue = false;
}

QByteArray CompactWriter::KeyText(QByteArrayView utf8)
{
    CompactWriter writer;
    writer.Key(utf8.data(), unsigned(utf8.size()));
    return writer.Take();
}

void CompactWriter::Key(QStringView text, TextEncoder &encoder)
{
    Separate();
    Quoted(text, encoder);
    Put(':');
    afterValue = false;
}

void CompactWriter::String(QStringView text, TextEncoder &encoder)
{
    Separate();
    Quoted(text, encoder);
    afterValue = true;
}

void CompactWriter::String(const char *text, unsigned length)
{
    Separate();
    Quoted(text, length);
    afterValue = true;
}

void CompactWriter::Null()
{
    Separate();
    Put("null", 4);
    afterValue = true;
}

void CompactWriter::Bool(bool value)
{
    Separate();
    if (value) {
        Put("true", 4);
    } else {
        Put("false", 5);
    }
    afterValue = true;
}

void CompactWriter::Int(int value)
{
    Separate();
    Reserve(11);
    cursor = rapidjson::internal::i32toa(value, cursor);
    afterValue = true;
}

void CompactWriter::Int64(std::int64_t value)
{
    Separate();
    Reserve(20);
    cursor = rapidjson::internal::i64toa(value, cursor);
    afterValue = true;
}

void CompactWriter::Double(double value)
{
    Separate();
    // RapidJSON's Writer: at most 324 decimal places, which is every one a double has.
    constexpr int maxDecimalPlaces = 324;
    Reserve(25);
    cursor = rapidjson::internal::dtoa(value, cursor, maxDecimalPlaces);
    afterValue = true;
}

QByteArray CompactWriter::Take()
{
    buffer.resize(cursor - buffer.constData());
    QByteArray text = std::move(buffer);
    buffer = QByteArray();
    cursor = end = nullptr;
    afterValue = false;
    return text;
}

void CompactWriter::Open(char bracket)
{
    Separate();
    Put(bracket);
    afterValue = false;
}

void CompactWriter::Close(char bracket)
{
    Put(bracket);
    afterValue = true;
}

void CompactWriter::Grow(std::size_t count)
{
    const qsizetype used = buffer.isNull() ? 0 : cursor - buffer.constData();
    const qsizetype needed = used + qsizetype(count);
    buffer.resize(std::max<qsizetype>({needed, 2 * buffer.size(), 256}));
    cursor = buffer.data() + used;
    end = buffer.data() + buffer.size();
}

void CompactWriter::Quoted(const char *text, std::size_t length)
{
    // Room for a text without escapes, made once; each escape makes its own.
    Reserve(length + 2);
    // NOLINTNEXTLINE(clang-analyzer-core.NullDereference): Reserve has made room in the buffer.
    *cursor++ = '"';
    // Eight bytes at a time up to a control character, a quote or a backslash; that one byte
    // by byte.
    std::size_t index = 0;
    while (index < length) {
        if (index + 8 <= length) {
            // Room for the whole text is made: all eight bytes may go, the plain ones count.
            std::memcpy(cursor, text + index, 8);
            const std::size_t plain = PlainBytes::Prefix(text + index);
            cursor += plain;
            index += plain;
            if (plain == 8) {
                continue;
            }
        }
        const auto byte = static_cast<unsigned char>(text[index]);
        const char escape = escapes[byte];
        ++index;
        if (escape == 0) {
            *cursor++ = char(byte);
            continue;
        }
        // The escape's six bytes, and room again for the rest of the text and the quote.
        Reserve(6 + (length - index) + 1);
        *cursor++ = '\\';
        *cursor++ = escape;
        if (escape == 'u') {
            constexpr std::array<char, 17> hex{"0123456789ABCDEF"};
            *cursor++ = '0';
            *cursor++ = '0';
            *cursor++ = hex[byte >> 4];
            *cursor++ = hex[byte & 0xF];
        }
    }
    *cursor++ = '"';
}

void CompactWriter::Quoted(QStringView text, TextEncoder &encoder)
{
    Reserve(std::size_t(text.size()) + 2);
    char *out = cursor;
    *out++ = '"';
    for (const char16_t unit : std::u16string_view(text.utf16(), std::size_t(text.size()))) {
        if (unit >= 0x80 || escapes[unit] != 0) {
            // Nothing is taken: the text goes as UTF-8 from its start.
            const std::string_view utf8 = encoder.Encode(text);
            Quoted(utf8.data(), utf8.size());
            return;
        }
        *out++ = char(unit);
    }
    *out++ = '"';
    cursor = out;
}

} // namespace JSONSerialization
