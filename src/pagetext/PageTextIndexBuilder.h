#pragma once

#include "PageTextIndex.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

// Makes the index of the pages' words from their text as the pages are read, so that no page's
// text outlives its reading. Threads take pages in turn, each taking apart its pages into words
// numbered by a table of its own, so that they share nothing. Build then merges the tables into
// one list numbered by frequency and renumbers each page's words, page after page.
class PageTextIndexBuilder
{
public:
    // Room for pages 0 to pageCount - 1, added by up to threadCount threads.
    PageTextIndexBuilder(std::size_t pageCount, unsigned threadCount);
    ~PageTextIndexBuilder();

    PageTextIndexBuilder(const PageTextIndexBuilder &) = delete;
    PageTextIndexBuilder &operator=(const PageTextIndexBuilder &) = delete;
    PageTextIndexBuilder(PageTextIndexBuilder &&) = delete;
    PageTextIndexBuilder &operator=(PageTextIndexBuilder &&) = delete;

    // Notes the words of page's lowered text (PageText). Each thread, numbered from 0, is one
    // caller's at a time; each page is added at most once, in any order.
    void Add(unsigned thread, std::size_t page, std::string_view lowered);

    // The index of the pages added, those not added having no text; nothing when stop is
    // requested first. Called once, after every Add.
    std::optional<PageTextIndex> Build(const std::stop_token &stop);

private:
    // Where one page's distinct words lie: in the codes of the reader that read it, as numbers of
    // its table, from start up to end.
    struct PageWords
    {
        unsigned reader = 0;
        std::size_t start = 0;
        std::size_t end = 0;
    };
    // What one thread learns from the pages it reads.
    struct Reader;

    // Sorts the words of the pages, in page order, by word: finalNumbers maps each reader's
    // numbers to the final ones, which number the words by falling page count. Stops early, with
    // part of the pages, when stop is requested.
    PageTextIndex::Pages WordPages(const std::vector<std::string> &codesOf,
                                   const std::vector<std::vector<std::uint32_t>> &finalNumbers,
                                   const std::vector<std::uint32_t> &pageCounts,
                                   const std::stop_token &stop) const;

    std::vector<PageWords> pageWords;
    std::vector<Reader> readers;
};
