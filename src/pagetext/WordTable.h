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
    Added Add(std::string_view word, std::uint32_t page) { return Add(KeyOf(word), page); }

    // A word with what a lookup computes of it, computed once.
    struct Key
    {
        std::string_view word;
        std::array<std::uint64_t, 2> head; // its first bytes, zero beyond its end
        std::uint64_t hash;
    };
    static Key KeyOf(std::string_view word);
    // Starts loading the slot where key's word belongs: the table spans megabytes, and a caller
    // that knows the words ahead lets the next few load while it adds this one.
    void Prefetch(const Key &key) const
    {
        __builtin_prefetch(&table[key.hash & (table.size() - 1)]);
    }
    Added Add(const Key &key, std::uint32_t page);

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
    using Head = decltype(Key::head);
    static_assert(sizeof(Head) == HeadSize);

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
    std::size_t SlotOf(const Key &key) const;
    void Grow();

    std::string text;
    std::vector<std::size_t> ends;
    // Never more than half full, its size a power of two.
    std::vector<Slot> table;
};
