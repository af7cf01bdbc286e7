#pragma once

#include "QentoItem.h"

class SearchQuery;

#include <span>
#include <string>
#include <string_view>
#include <vector>

// The search texts of one book, lowered once at load so that a search only compares bytes.
// All texts lie in one buffer, entry i's text in [offsets[i], offsets[i + 1]), so a search
// sweeps the whole book at once for its key word and checks the other words only where the
// key word was found.
class BookSearchIndex
{
public:
    BookSearchIndex() = default;
    explicit BookSearchIndex(std::span<const QentoItem> items);

    std::string_view LoweredIndexOf(std::size_t entry) const
    {
        return std::string_view(buffer).substr(offsets[entry], offsets[entry + 1] - offsets[entry]);
    }

    // The entries whose text matches query, in ascending order.
    std::vector<std::size_t> Matching(const SearchQuery &query) const;

private:
    std::string buffer;
    std::vector<quint32> offsets;
};
