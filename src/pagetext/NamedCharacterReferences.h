#pragma once

#include <cstddef>
#include <string_view>

// One named character reference of HTML, written "&name;" in a page.
struct NamedCharacterReference
{
    std::string_view name;
    char32_t first;
    // The second character, for the few names that stand for two; 0 for the others.
    char32_t second;
    // Whether browsers also read it without its closing semicolon, as pages written before
    // HTML required it do.
    bool legacy;
};

// Every named character reference HTML defines.
class NamedCharacterReferences
{
public:
    // The reference of this name, without '&' and ';', letter case counting; null when HTML
    // has none.
    static const NamedCharacterReference *Find(std::string_view name);

    static constexpr std::size_t LongestName = 31;
    static constexpr std::size_t LongestLegacyName = 6;
};
