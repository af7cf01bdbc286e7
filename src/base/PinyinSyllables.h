#pragma once

#include <cstddef>
#include <string_view>

// The syllables of standard Mandarin pinyin, without tone marks, lowered: about 410, ü written
// as such (lü, nüe). What students type run together ("danggui") is taken apart by them.
namespace PinyinSyllables {

// Whether syllable, lowered UTF-8 without tone marks, is one of the table's.
bool Contains(std::string_view syllable);

// No syllable is longer than this many bytes ("zhuang", "chuang", "shuang").
constexpr std::size_t LongestSize = 6;

} // namespace PinyinSyllables
