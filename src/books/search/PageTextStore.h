#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <cstddef>
#include <optional>
#include <stop_token>
#include <string_view>
#include <vector>

class SearchQuery;

// The lowered text of every page (PageText), read once and held in memory. Reading and
// extracting the pages is the larger part of preparing the search, and making the index from the
// text takes about as long again: searches read the text meanwhile, so that a search need not
// wait for the index. It holds about three quarters of the pages' size and is dropped once the
// index is made.
class PageTextStore
{
public:
    // Room for pageCount pages, none of them read yet, and writerCount writers.
    PageTextStore(std::size_t pageCount, unsigned writerCount);
    ~PageTextStore();

    PageTextStore(const PageTextStore &) = delete;
    PageTextStore &operator=(const PageTextStore &) = delete;
    PageTextStore(PageTextStore &&) = delete;
    PageTextStore &operator=(PageTextStore &&) = delete;

    // Extracts and keeps the text of page from its stored html, empty for a missing page. Each
    // writer, numbered from 0, is one thread's at a time; each page is kept once.
    void Keep(unsigned writer, std::size_t page, QByteArrayView html);

    std::size_t PageCount() const { return texts.size(); }
    // Empty for a page that is missing, shows no text or has not been kept.
    std::string_view Text(std::size_t page) const { return texts[page]; }

    // The pages from first to end - 1, ascending, whose text SearchQuery::Matches, all of them
    // kept before; looked through on threadCount threads. Nothing when stop is requested before
    // the search has finished.
    std::optional<std::vector<std::size_t>> MatchingPages(const SearchQuery &query,
                                                          std::size_t first, std::size_t end,
                                                          unsigned threadCount,
                                                          const std::stop_token &stop) const;

private:
    // One thread's texts, one after another in blocks of several megabytes, so that keeping them
    // costs neither an allocation per page nor a page fault per 4 KiB.
    struct Writer;

    std::vector<Writer> writers;
    std::vector<std::string_view> texts;
};
