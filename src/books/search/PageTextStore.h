#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <cstddef>
#include <functional>
#include <optional>
#include <stop_token>
#include <string_view>
#include <vector>

class SearchQuery;

// The lowered text of every page (PageText), read once and held in memory. Reading and
// extracting the pages is the larger part of preparing the search, and making the index from the
// text takes about as long again: searches read the text meanwhile, so that the first one need
// not wait for the index. It holds about three quarters of the pages' size and is dropped once
// the index is made.
class PageTextStore
{
public:
    // Called with a page's number and its stored HTML, empty for a missing page, valid during
    // the call only; returns whether to go on.
    using PageSink = std::function<bool(std::size_t page, QByteArrayView html)>;
    // Reads the pages at places first to end - 1 of an order of its own choosing, which holds
    // each page once, and calls take once for each of them, in any order, until it returns
    // false; called from several threads at once.
    using PageSource =
        std::function<void(std::size_t first, std::size_t end, const PageSink &take)>;

    // The text of pages 0 to pageCount - 1, read on threadCount threads; nothing when stop is
    // requested first. Rethrows what readPages throws.
    static std::optional<PageTextStore> Read(std::size_t pageCount, const PageSource &readPages,
                                             unsigned threadCount, const std::stop_token &stop);

    std::size_t PageCount() const { return texts.size(); }
    // Empty for a page that is missing or shows no text.
    std::string_view Text(std::size_t page) const { return texts[page]; }

    // The pages, ascending, whose text SearchQuery::Matches, looked through on threadCount
    // threads; nothing when stop is requested before the search has finished.
    std::optional<std::vector<std::size_t>> MatchingPages(const SearchQuery &query,
                                                          unsigned threadCount,
                                                          const std::stop_token &stop) const;

private:
    PageTextStore() = default;

    // The texts lie one after another in blocks of several megabytes, so that keeping them costs
    // neither an allocation per page nor a page fault per 4 KiB.
    std::vector<QByteArray> blocks;
    std::vector<std::string_view> texts;
};
