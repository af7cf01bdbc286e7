#pragma once

#include "PageTextIndex.h"

#include <QByteArrayView>
#include <cstddef>
#include <functional>
#include <optional>
#include <stop_token>

// Makes the index of the pages' words. Threads take runs of pages in turn, in the order that the
// pages are read best in: each reads, extracts and takes apart its pages into words numbered by
// a table of its own, so that they share nothing but a counter. The tables are then merged into
// one list numbered by frequency, and each page's words renumbered, page after page.
class PageTextIndexBuilder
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

    // The index of pages 0 to pageCount - 1 on threadCount threads; nothing when stop is
    // requested first. Rethrows what readPages throws.
    static std::optional<PageTextIndex> Build(std::size_t pageCount, const PageSource &readPages,
                                              unsigned threadCount, const std::stop_token &stop);
};
