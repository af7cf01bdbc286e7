#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

class SearchQuery;

// The words of every page, prepared so that a search reads neither pages nor their text. A
// query word never holds a blank and a page's lowered text is its words separated by single
// blanks, so a page holds a query word exactly when one of its words does. A search therefore
// finds the query words in the short list of all distinct words, and unites the pages of the
// words that contain each query word. The words are held in the forgiving form (ForgivingForm),
// each page's folded words brought to it once, as they are merged. A word on many pages keeps them
// as one bit per page, one on fewer as a list of the gaps between its pages, a byte or two each.
class PageTextIndex
{
public:
    // The pages of the words, numbered by falling page count.
    struct Pages
    {
        // The first denseWords words hold one bitmap each, of wordsPerBitmap() machine words.
        std::size_t denseWords = 0;
        std::vector<std::uint64_t> bitmaps;
        // The ascending pages of each later word w, from byte listStarts[w - denseWords] up to
        // the next start: each page's number plus one less the previous page's (VarInt), the
        // first page's plus one.
        std::vector<unsigned char> lists;
        std::vector<std::uint32_t> listStarts{0};
        // One bit per page that has any text.
        std::vector<std::uint64_t> withText;
    };

    // No pages.
    PageTextIndex() = default;
    // wordList holds each word followed by a blank, in the order of their numbers.
    PageTextIndex(std::size_t totalPages, std::string wordList, Pages wordPages);

    static std::size_t BitmapSize(std::size_t pageCount) { return (pageCount + 63) / 64; }
    // Whether a word on pageCount of totalPages pages takes less room as a bitmap: the gaps
    // between the pages of a word on more than one page in eight take a byte each.
    static bool IsDense(std::size_t pageCount, std::size_t totalPages)
    {
        return pageCount * 8 > totalPages;
    }

    // The pages, ascending, whose text holds every word of query, in one of its spellings; the
    // query is in the forgiving form, the form the index holds its words in. Empty when the
    // search text is empty. A search of blanks only finds every page with any text. Nothing when
    // stop is requested before the search has finished.
    std::optional<std::vector<std::size_t>> MatchingPages(const SearchQuery &query,
                                                          const std::stop_token &stop) const;

    // Calls take with each distinct word and the number of pages holding it, in falling
    // number of pages.
    using TakeWord = std::function<void(std::string_view word, std::size_t pageCount)>;
    void ForEachWord(const TakeWord &take) const;

    // The memory the index holds, in bytes.
    std::size_t HeldBytes() const;

private:
    // Ors the pages of every word that contains queryWord (at a word's start if atWordStart)
    // into bitmap; false when stop was requested meanwhile.
    bool AddPagesOf(const std::string &queryWord, bool atWordStart,
                    std::vector<std::uint64_t> &bitmap, const std::stop_token &stop) const;

    std::size_t pageCount = 0;
    std::string words;
    // Where each word's blank lies in words, in number order.
    std::vector<std::uint32_t> wordEnds;
    Pages pages;
};
