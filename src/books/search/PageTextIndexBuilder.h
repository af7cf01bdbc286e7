#pragma once

#include "PageTextIndex.h"

#include <QByteArray>
#include <cstddef>
#include <functional>
#include <optional>
#include <stop_token>

// Makes the index of the pages' words. Threads take runs of pages in turn: each reads, extracts
// and takes apart its pages into words numbered by a table of its own, so that they share
// nothing but a counter. The tables are then merged into one list numbered by frequency, and
// the threads renumber their runs.
class PageTextIndexBuilder
{
public:
    // Page number page's stored HTML, empty for a missing page; called from several threads.
    using PageSource = std::function<QByteArray(std::size_t page)>;

    // The index of pages 0 to pageCount - 1 on threadCount threads; nothing when stop is
    // requested first. Rethrows what readPage throws.
    static std::optional<PageTextIndex> Build(std::size_t pageCount, const PageSource &readPage,
                                              unsigned threadCount, const std::stop_token &stop);
};
