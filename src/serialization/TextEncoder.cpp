/*
 * Copies ASCII text unit by unit and hands the whole text to the encoder at the first other unit.
 */
#include "TextEncoder.h"

namespace JSONSerialization {

std::string_view TextEncoder::Encode(QStringView text)
{
    const qsizetype length = text.size();
    buffer.resize(std::size_t(length));
    for (qsizetype index = 0; index < length; ++index) {
        const char16_t unit = text[index].unicode();
        if (unit >= 0x80) {
            // Encoding starts over and overwrites the bytes copied so far; the buffer has
            // worst-case room, so the end pointer gives the length.
            buffer.resize(std::size_t(encoder.requiredSpace(length)));
            const char *end = encoder.appendToBuffer(buffer.data(), text);
            return {buffer.data(), std::size_t(end - buffer.data())};
        }
        buffer[std::size_t(index)] = char(unit);
    }
    return {buffer.data(), buffer.size()};
}

} // namespace JSONSerialization
