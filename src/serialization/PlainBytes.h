#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace JSONSerialization::PlainBytes {

// How many of the eight bytes from text, counted from the first, a JSON string holds as they
// are: up to the first control character, quote or backslash; 8 when there is none. (Without
// a little-endian word, 0 for any of them.) All eight bytes must be readable.
inline std::size_t Prefix(const char *text)
{
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    constexpr std::uint64_t highBits = 0x8080808080808080ULL;
    std::uint64_t word = 0;
    std::memcpy(&word, text, 8);
    const std::uint64_t quote = word ^ (0x22 * ones);
    const std::uint64_t backslash = word ^ (0x5C * ones);
    const std::uint64_t special = ((word - 0x20 * ones) & ~word & highBits) |
                                  ((quote - ones) & ~quote & highBits) |
                                  ((backslash - ones) & ~backslash & highBits);
    if (special == 0) {
        return 8;
    }
    // The lowest byte flagged is the first special one: a borrow flags only bytes above it.
    if constexpr (std::endian::native == std::endian::little) {
        return std::size_t(std::countr_zero(special) / 8);
    }
    return 0;
}

// How many bytes from text a JSON string holds as they are, eight at a time while there are
// eight: up to the first control character, quote or backslash, which must come.
inline std::size_t Run(const char *text)
{
    std::size_t length = 0;
    for (std::size_t plain = 8; plain == 8; length += plain) {
        plain = Prefix(text + length);
    }
    while (static_cast<unsigned char>(text[length]) >= 0x20 && text[length] != '"' &&
           text[length] != '\\') {
        ++length;
    }
    return length;
}

} // namespace JSONSerialization::PlainBytes
