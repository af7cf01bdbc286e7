#pragma once

#include "PageTextIndex.h"
#include "PageTextStore.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <stop_token>

// Makes the index of the pages' words from their text. Threads take runs of pages in turn, each
// taking apart its pages into words numbered by a table of its own, so that they share nothing
// but a counter. The tables are then merged into one list numbered by frequency, and each page's
// words renumbered, page after page.
class PageTextIndexBuilder
{
public:
    // Called by each thread before it takes the next run of pages, so that a caller may hold the
    // work back while something more urgent runs.
    using Pause = std::function<void()>;

    // The index of every page of texts on threadCount threads; nothing when stop is requested
    // first.
    static std::optional<PageTextIndex> Build(const PageTextStore &texts, unsigned threadCount,
                                              const std::stop_token &stop, const Pause &pause = {});
};
