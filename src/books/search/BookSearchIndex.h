#pragma once

#include "QentoItem.h"

#include <QByteArray>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class SearchQuery;

// The search texts of one book, lowered once so that a search only compares bytes.
// All texts lie in one buffer, entry i's text in [offsets[i], offsets[i + 1]), so a search
// sweeps the whole book at once for its key word and checks the other words only where the
// key word was found.
class BookSearchIndex
{
public:
    // A book without entries.
    BookSearchIndex() = default;
    // The Index texts of items, entry i's at i.
    explicit BookSearchIndex(std::span<const QentoItem> items);

    std::string_view LoweredIndexOf(std::size_t entry) const
    {
        return {buffer.constData() + offsets[entry], offsets[entry + 1] - offsets[entry]};
    }

    // The entries whose text matches query, in ascending order.
    std::vector<std::size_t> Matching(const SearchQuery &query) const;
    // The same, looking only at candidates (ascending), which hold every entry that matches:
    // the matches of a search that query narrows.
    std::vector<std::size_t> MatchingAmong(const SearchQuery &query,
                                           std::span<const std::size_t> candidates) const;

private:
    QByteArray buffer;
    std::vector<quint32> offsets{0};
};
