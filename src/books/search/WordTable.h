#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A set of words, each numbered in the order it was first added, that also counts the pages
// holding each word. Pages add hundreds of words each, most of them short and seen before, so
// a lookup should touch one cache line: each slot of the open-addressing table holds the word's
// size, first bytes and page count, and only a longer word is compared with the rest of its
// bytes in the buffer that holds all words.
class WordTable
{
public:
    WordTable();

    struct Added
    {
        std::uint32_t number;
        bool firstOnPage; // whether the word was not added for page before
    };
    // Adds word as found on page, a number that never falls while words are added.
    Added Add(std::string_view word, std::uint32_t page);

    std::size_t Size() const { return ends.size(); }
    std::string_view Word(std::uint32_t number) const
    {
        const std::size_t start = number == 0 ? 0 : ends[number - 1];
        return {text.data() + start, ends[number] - start};
    }
    // How many different pages word number was added for.
    std::uint32_t PageCount(std::uint32_t number) const;

private:
    static constexpr std::size_t HeadSize = 16;
    using Head = std::array<std::uint64_t, HeadSize / sizeof(std::uint64_t)>;

    struct alignas(32) Slot
    {
        std::uint32_t numberPlusOne = 0; // 0 for an empty slot
        std::uint32_t size = 0;
        std::uint32_t lastPagePlusOne = 0;
        std::uint32_t pageCount = 0;
        Head head{}; // the word's first bytes, zero beyond its end
    };

    static Head HeadOf(std::string_view word);
    static std::uint64_t Hash(const Head &head, std::string_view word);
    std::size_t SlotOf(std::string_view word, const Head &head) const;
    void Grow();

    std::string text;
    std::vector<std::size_t> ends;
    // Never more than half full, its size a power of two.
    std::vector<Slot> table;
};
