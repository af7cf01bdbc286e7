#include "WordTable.h"

#include "LargePages.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t FirstSlotCount = 1024;
// The high and low halves of the full product folded together: every bit of either factor
// reaches the low bits that pick a slot.
std::uint64_t Fold(std::uint64_t a, std::uint64_t b)
{
    __extension__ using Wide = unsigned __int128;
    const Wide product = Wide(a) * b;
    return std::uint64_t(product) ^ std::uint64_t(product >> 64);
}

constexpr std::uint64_t SeedA = 0xA0761D6478BD642FU;
constexpr std::uint64_t SeedB = 0xE7037ED1A0B428DBU;

} // namespace

WordTable::WordTable() : table(FirstSlotCount) {}

namespace {

// size bytes from at, 1 to 8 of them, as one little-endian number: loaded whole, rather than
// copied byte by byte into memory that is then read back as a number, which stalls.
std::uint64_t Load(const char *at, std::size_t size)
{
    const auto byte = [at](std::size_t index) {
        return std::uint64_t(static_cast<unsigned char>(at[index])) << (8 * index);
    };
    if (size >= sizeof(std::uint64_t)) {
        std::uint64_t value = 0;
        std::memcpy(&value, at, sizeof value);
        return value;
    }
    if (size >= sizeof(std::uint32_t)) {
        // Two overlapping halves; the bytes they share agree.
        std::uint32_t low = 0;
        std::uint32_t high = 0;
        std::memcpy(&low, at, sizeof low);
        std::memcpy(&high, at + size - sizeof high, sizeof high);
        return low | (std::uint64_t(high) << (8 * (size - sizeof high)));
    }
    return byte(0) | byte(size / 2) | byte(size - 1);
}

} // namespace

WordTable::Head WordTable::HeadOf(std::string_view word)
{
    constexpr std::size_t half = sizeof(std::uint64_t);
    if (word.empty()) {
        return {};
    }
    if (word.size() <= half) {
        return {Load(word.data(), word.size()), 0};
    }
    const std::size_t rest = std::min(word.size(), HeadSize) - half;
    return {Load(word.data(), half), Load(word.data() + half, rest)};
}

std::uint64_t WordTable::Hash(const Head &head, std::string_view word)
{
    std::uint64_t hash = Fold(head[0] ^ SeedA, head[1] ^ SeedB ^ word.size());
    for (std::size_t at = HeadSize; at < word.size(); at += sizeof(std::uint64_t)) {
        std::uint64_t piece = 0;
        std::memcpy(&piece, word.data() + at, std::min(sizeof piece, word.size() - at));
        hash = Fold(hash ^ piece, SeedB);
    }
    return hash;
}

WordTable::Key WordTable::KeyOf(std::string_view word)
{
    const Head head = HeadOf(word);
    return {word, head, Hash(head, word)};
}

std::size_t WordTable::SlotOf(const Key &key) const
{
    const std::string_view word = key.word;
    const Head &head = key.head;
    const std::size_t mask = table.size() - 1;
    for (std::size_t index = key.hash & mask;; index = (index + 1) & mask) {
        const Slot &slot = table[index];
        if (slot.numberPlusOne == 0 ||
            (slot.size == word.size() && slot.head[0] == head[0] && slot.head[1] == head[1] &&
             (word.size() <= HeadSize ||
              Word(slot.numberPlusOne - 1).substr(HeadSize) == word.substr(HeadSize)))) {
            return index;
        }
    }
}

WordTable::Added WordTable::Add(const Key &key, std::uint32_t page)
{
    Slot *slot = &table[SlotOf(key)];
    if (slot->numberPlusOne == 0) {
        text.append(key.word);
        ends.push_back(text.size());
        *slot = {std::uint32_t(ends.size()), std::uint32_t(key.word.size()), 0, 0, key.head};
        if (ends.size() * 2 > table.size()) {
            Grow();
            slot = &table[SlotOf(key)];
        }
    }
    const bool firstOnPage = slot->lastPagePlusOne != page + 1;
    if (firstOnPage) {
        slot->lastPagePlusOne = page + 1;
        ++slot->pageCount;
    }
    return {slot->numberPlusOne - 1, firstOnPage};
}

std::uint32_t WordTable::PageCount(std::uint32_t number) const
{
    return table[SlotOf(KeyOf(Word(number)))].pageCount;
}

void WordTable::Grow()
{
    // Lookups land anywhere in a table of megabytes: on huge pages they miss the address cache
    // far less often.
    std::vector<Slot> grown;
    grown.reserve(table.size() * 2);
    LargePages::Prepare(grown.data(), grown.capacity() * sizeof(Slot));
    grown.resize(table.size() * 2);
    const std::size_t mask = grown.size() - 1;
    for (const Slot &slot : table) {
        if (slot.numberPlusOne == 0) {
            continue;
        }
        std::size_t index = Hash(slot.head, Word(slot.numberPlusOne - 1)) & mask;
        while (grown[index].numberPlusOne != 0) {
            index = (index + 1) & mask;
        }
        grown[index] = slot;
    }
    table.swap(grown);
}
