#include "PageTextIndex.h"

#include "SearchQuery.h"
#include "VarInt.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <map>
#include <stdexcept>

namespace {

// How many words of the list a search looks at between two checks for being stopped.
constexpr std::size_t WordsBetweenChecks = 4096;

void SetBit(std::vector<std::uint64_t> &bitmap, std::size_t bit)
{
    bitmap[bit / 64] |= std::uint64_t(1) << (bit % 64);
}

} // namespace

PageTextIndex::PageTextIndex(std::size_t totalPages, std::string wordList, Pages wordPages)
    : pageCount(totalPages), words(std::move(wordList)), pages(std::move(wordPages))
{
    if (words.size() > std::numeric_limits<std::uint32_t>::max()) {
        throw std::length_error("a word list of more than 4 GiB");
    }
    for (std::size_t at = words.find(' '); at != std::string::npos; at = words.find(' ', at + 1)) {
        wordEnds.push_back(std::uint32_t(at));
    }
}

std::optional<std::vector<std::size_t>>
PageTextIndex::MatchingPages(const SearchQuery &query, const std::stop_token &stop) const
{
    std::vector<std::size_t> matches;
    if (query.IsEmpty()) {
        return matches;
    }
    // The pages of each part, looked up once however many spellings share it: the syllables of a
    // word run together recur in its splits.
    std::map<std::pair<std::string, bool>, std::vector<std::uint64_t>> pagesOfPart;
    const auto pagesOf = [&](const std::string &part,
                             bool atWordStart) -> const std::vector<std::uint64_t> * {
        auto [place, added] = pagesOfPart.try_emplace({part, atWordStart});
        if (added) {
            place->second.assign(pages.withText.size(), 0);
            if (!AddPagesOf(part, atWordStart, place->second, stop)) {
                return nullptr;
            }
        }
        return &place->second;
    };
    // Every page with text holds a search of blanks only; each word narrows it down.
    std::vector<std::uint64_t> found = pages.withText;
    std::vector<std::uint64_t> ofWord(found.size());
    std::vector<std::uint64_t> ofSpelling(found.size());
    for (const SearchQuery::Spellings &spellings : query.SpellingsOfWords()) {
        std::fill(ofWord.begin(), ofWord.end(), 0);
        for (const ForgivingForm::Spelling &spelling : spellings) {
            ofSpelling = found;
            for (const std::string &part : spelling.parts) {
                const std::vector<std::uint64_t> *const ofPart =
                    pagesOf(part, spelling.atWordStarts);
                if (ofPart == nullptr) {
                    return std::nullopt;
                }
                for (std::size_t i = 0; i < ofSpelling.size(); ++i) {
                    ofSpelling[i] &= (*ofPart)[i];
                }
            }
            for (std::size_t i = 0; i < ofWord.size(); ++i) {
                ofWord[i] |= ofSpelling[i];
            }
        }
        bool any = false;
        for (std::size_t i = 0; i < found.size(); ++i) {
            found[i] &= ofWord[i];
            any = any || found[i] != 0;
        }
        if (!any) {
            return matches;
        }
    }
    for (std::size_t i = 0; i < found.size(); ++i) {
        for (std::uint64_t bits = found[i]; bits != 0; bits &= bits - 1) {
            matches.push_back(i * 64 + std::size_t(std::countr_zero(bits)));
        }
    }
    return matches;
}

bool PageTextIndex::AddPagesOf(const std::string &queryWord, bool atWordStart,
                               std::vector<std::uint64_t> &bitmap,
                               const std::stop_token &stop) const
{
    const std::size_t bitmapSize = BitmapSize(pageCount);
    std::size_t word = 0;
    std::size_t sinceCheck = 0;
    for (std::size_t hit = ForgivingForm::Find(words, queryWord, atWordStart);
         hit != std::string::npos;) {
        // No hit runs over a blank, so it lies within the word whose blank comes next; hits
        // come in ascending order, so the word is found by walking on.
        while (wordEnds[word] < hit) {
            ++word;
        }
        if (word < pages.denseWords) {
            const auto *const own = pages.bitmaps.data() + word * bitmapSize;
            for (std::size_t i = 0; i < bitmapSize; ++i) {
                bitmap[i] |= own[i];
            }
        } else {
            const std::size_t list = word - pages.denseWords;
            const unsigned char *read = pages.lists.data() + pages.listStarts[list];
            const unsigned char *const end = pages.lists.data() + pages.listStarts[list + 1];
            for (std::size_t pagePlusOne = 0; read < end;) {
                pagePlusOne += VarInt::Next(read);
                SetBit(bitmap, pagePlusOne - 1);
            }
        }
        if (++sinceCheck == WordsBetweenChecks) {
            if (stop.stop_requested()) {
                return false;
            }
            sinceCheck = 0;
        }
        hit = ForgivingForm::Find(words, queryWord, atWordStart, wordEnds[word] + 1);
    }
    return !stop.stop_requested();
}

void PageTextIndex::ForEachWord(const TakeWord &take) const
{
    const std::size_t bitmapSize = BitmapSize(pageCount);
    std::size_t start = 0;
    for (std::size_t word = 0; word < wordEnds.size(); ++word) {
        std::size_t count = 0;
        if (word < pages.denseWords) {
            const auto *const own = pages.bitmaps.data() + word * bitmapSize;
            for (std::size_t i = 0; i < bitmapSize; ++i) {
                count += std::size_t(std::popcount(own[i]));
            }
        } else {
            // One gap per page, each ending in a byte without the high bit.
            const std::size_t list = word - pages.denseWords;
            count =
                std::size_t(std::count_if(pages.lists.begin() + pages.listStarts[list],
                                          pages.lists.begin() + pages.listStarts[list + 1],
                                          [](unsigned char byte) { return (byte & 0x80U) == 0; }));
        }
        take(std::string_view(words).substr(start, wordEnds[word] - start), count);
        start = wordEnds[word] + 1;
    }
}

std::size_t PageTextIndex::HeldBytes() const
{
    return sizeof *this + words.capacity() + wordEnds.capacity() * sizeof(std::uint32_t) +
           (pages.bitmaps.capacity() + pages.withText.capacity()) * sizeof(std::uint64_t) +
           pages.lists.capacity() + pages.listStarts.capacity() * sizeof(std::uint32_t);
}
