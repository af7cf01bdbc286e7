#include "Utf8Text.h"

#include <array>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace JSONSerialization::Utf8Text {

namespace {

#if defined(__SSE2__)

bool IsAscii(const unsigned char *at, const unsigned char *end)
{
    unsigned char seen = 0;
    for (; at != end; ++at) {
        seen |= *at;
    }
    return seen < 0x80;
}

// Sixteen bytes at once, each checked against the three before it: a byte must be a
// continuation byte exactly where a lead byte one, two or three places before asks for one, and
// the leads that are never valid or whose second byte is limited are found by comparison.
class Utf8Block
{
public:
    // The block's bytes in error, given the block before it.
    static __m128i Errors(__m128i current, __m128i previous)
    {
        const __m128i continuation =
            _mm_cmpeq_epi8(_mm_and_si128(current, Bytes(0xC0)), Bytes(0x80));
        const __m128i before = Before<1>(current, previous);
        const __m128i required = _mm_or_si128(
            AtLeast(before, 0xC0), _mm_or_si128(AtLeast(Before<2>(current, previous), 0xE0),
                                                AtLeast(Before<3>(current, previous), 0xF0)));
        __m128i errors = _mm_xor_si128(continuation, required);
        // C0 and C1 would begin overlong forms, F5 and above lie beyond U+10FFFF.
        errors = _mm_or_si128(errors, Equal(_mm_and_si128(current, Bytes(0xFE)), 0xC0));
        errors = _mm_or_si128(errors, AtLeast(current, 0xF5));
        // An overlong form after E0 and F0, a surrogate after ED, beyond U+10FFFF after F4.
        errors = _mm_or_si128(errors, _mm_and_si128(Equal(before, 0xE0), AtMost(current, 0x9F)));
        errors = _mm_or_si128(errors, _mm_and_si128(Equal(before, 0xED), AtLeast(current, 0xA0)));
        errors = _mm_or_si128(errors, _mm_and_si128(Equal(before, 0xF0), AtMost(current, 0x8F)));
        errors = _mm_or_si128(errors, _mm_and_si128(Equal(before, 0xF4), AtLeast(current, 0x90)));
        return errors;
    }

    // Whether a sequence begun in the block's last three bytes may go on into the next one.
    static bool MayContinue(__m128i block)
    {
        constexpr int lastThree = 0xE000;
        return (_mm_movemask_epi8(AtLeast(block, 0xC0)) & lastThree) != 0;
    }

private:
    static __m128i Bytes(int value) { return _mm_set1_epi8(char(value)); }
    static __m128i Equal(__m128i bytes, int value) { return _mm_cmpeq_epi8(bytes, Bytes(value)); }
    // Unsigned comparisons, which SSE2 lacks, through the unsigned minimum and maximum.
    static __m128i AtLeast(__m128i bytes, int value)
    {
        return _mm_cmpeq_epi8(_mm_max_epu8(bytes, Bytes(value)), bytes);
    }
    static __m128i AtMost(__m128i bytes, int value)
    {
        return _mm_cmpeq_epi8(_mm_min_epu8(bytes, Bytes(value)), bytes);
    }
    // The block's bytes moved count places on, the last ones of the block before in front.
    template <int count> static __m128i Before(__m128i current, __m128i previous)
    {
        return _mm_or_si128(_mm_slli_si128(current, count), _mm_srli_si128(previous, 16 - count));
    }
};

#else

bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

#endif

} // namespace

#if defined(__SSE2__)

bool IsValid(std::string_view bytes)
{
    const auto *at = reinterpret_cast<const unsigned char *>(bytes.data());
    const unsigned char *const end = at + bytes.size();
    constexpr std::ptrdiff_t blockSize = 16;
    __m128i previous = _mm_setzero_si128();
    __m128i errors = _mm_setzero_si128();
    for (; end - at >= blockSize; at += blockSize) {
        const __m128i current = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
        errors = _mm_or_si128(errors, Utf8Block::Errors(current, previous));
        previous = current;
    }
    // Short texts, most names and keys among them, are mostly ASCII throughout.
    if (!Utf8Block::MayContinue(previous) && IsAscii(at, end)) {
        return _mm_movemask_epi8(errors) == 0;
    }
    // The rest, then zero bytes, which a sequence left open fails on.
    alignas(blockSize) std::array<unsigned char, 2 * blockSize> rest{};
    std::memcpy(rest.data(), at, std::size_t(end - at));
    for (std::size_t offset = 0; offset < rest.size(); offset += blockSize) {
        const __m128i current =
            _mm_load_si128(reinterpret_cast<const __m128i *>(rest.data() + offset));
        errors = _mm_or_si128(errors, Utf8Block::Errors(current, previous));
        previous = current;
    }
    return _mm_movemask_epi8(errors) == 0;
}

#else

bool IsValid(std::string_view bytes)
{
    const auto *at = reinterpret_cast<const unsigned char *>(bytes.data());
    const unsigned char *const end = at + bytes.size();
    while (at != end) {
        // Eight ASCII bytes at a time.
        if (end - at >= 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, at, 8);
            if ((word & 0x8080808080808080ULL) == 0) {
                at += 8;
                continue;
            }
        }
        const unsigned char lead = *at;
        if (lead < 0x80) {
            ++at;
            continue;
        }
        // The length of the sequence and the range of its second byte, which rules out
        // overlong forms, surrogates and values beyond U+10FFFF.
        std::ptrdiff_t length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        if (end - at < length || at[1] < low || at[1] > high) {
            return false;
        }
        for (std::ptrdiff_t index = 2; index < length; ++index) {
            if (!IsContinuation(at[index])) {
                return false;
            }
        }
        at += length;
    }
    return true;
}

#endif

QString Decoded(std::string_view bytes)
{
    QString text = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        text.prepend(QChar(0xFEFF));
    }
    return text;
}

} // namespace JSONSerialization::Utf8Text
