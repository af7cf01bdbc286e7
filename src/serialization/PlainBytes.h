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

} // namespace JSONSerialization::PlainBytes
