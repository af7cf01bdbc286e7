#include "TextEncoder.h"

#include "TextCase.h"

#include <cstdint>
#include <cstring>

namespace JSONSerialization {

namespace {

constexpr char16_t surrogateFirst = 0xD800;
constexpr char16_t lowSurrogateFirst = 0xDC00;
constexpr char16_t surrogateEnd = 0xE000;

} // namespace

std::string_view TextEncoder::Encode(QStringView text)
{
    // At most three bytes a unit: a pair of surrogates takes four for its two.
    const auto room = std::size_t(text.size()) * 3;
    if (buffer.size() < room) {
        buffer.resize(room);
    }
    char *out = buffer.data();
    const char16_t *in = text.utf16();
    const char16_t *const end = in + text.size();
    while (in != end) {
        // Four units at a time while they are ASCII.
        if (end - in >= 4) {
            std::uint64_t units = 0;
            std::memcpy(&units, in, 8);
            if ((units & 0xFF80FF80FF80FF80ULL) == 0) {
                out[0] = char(in[0]);
                out[1] = char(in[1]);
                out[2] = char(in[2]);
                out[3] = char(in[3]);
                out += 4;
                in += 4;
                continue;
            }
        }
        const char16_t unit = *in++;
        if (unit < surrogateFirst || unit >= surrogateEnd) {
            out = TextCase::PutUtf8(unit, out);
        } else if (unit < lowSurrogateFirst && in != end && *in >= lowSurrogateFirst &&
                   *in < surrogateEnd) {
            // A high surrogate and its low one make one character beyond the first plane.
            out = TextCase::PutUtf8(
                0x10000 + ((char32_t(unit - surrogateFirst) << 10) | (*in++ - lowSurrogateFirst)),
                out);
        } else {
            // A surrogate on its own becomes the replacement character, as QStringEncoder writes.
            out = TextCase::PutUtf8(0xFFFD, out);
        }
    }
    return {buffer.data(), std::size_t(out - buffer.data())};
}

} // namespace JSONSerialization
