#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Word numbers, and the gaps between the pages of a word, are stored seven bits to a byte, the
// high bit marking that more follow, so that the frequent words, which get the small numbers, and
// the short gaps take one byte.
namespace VarInt {

// How many bytes value takes.
inline std::size_t Size(std::uint32_t value)
{
    std::size_t size = 1;
    for (; value >= 0x80; value >>= 7) {
        ++size;
    }
    return size;
}

// Writes value at write and moves write past it.
inline void Put(std::uint32_t value, unsigned char *&write)
{
    for (; value >= 0x80; value >>= 7) {
        *write++ = static_cast<unsigned char>(value | 0x80);
    }
    *write++ = static_cast<unsigned char>(value);
}

inline void Append(std::uint32_t value, std::string &out)
{
    while (value >= 0x80) {
        out.push_back(char(value | 0x80));
        value >>= 7;
    }
    out.push_back(char(value));
}

// Reads the number at read, which a complete one starts at, and moves read past it.
inline std::uint32_t Next(const unsigned char *&read)
{
    std::uint32_t value = *read & 0x7FU;
    for (int shift = 7; (*read++ & 0x80U) != 0; shift += 7) {
        value |= std::uint32_t(*read & 0x7FU) << shift;
    }
    return value;
}

} // namespace VarInt
