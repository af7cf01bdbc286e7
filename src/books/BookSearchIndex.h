#pragma once

#include "QentoItem.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

// The search texts of one book, lowered once at load so that a search only compares bytes.
// All texts lie in one buffer; entry i's text is the slice [offsets[i], offsets[i + 1]).
class BookSearchIndex
{
public:
    BookSearchIndex() = default;
    explicit BookSearchIndex(std::span<const QentoItem> items);

    std::string_view LoweredIndexOf(std::size_t entry) const
    {
        return std::string_view(buffer).substr(offsets[entry], offsets[entry + 1] - offsets[entry]);
    }

private:
    std::string buffer;
    std::vector<quint32> offsets;
};
