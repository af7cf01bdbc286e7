#pragma once

#include "QentoItem.h"

#include <QByteArray>

#include <span>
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
        return {buffer.constData() + offsets[entry], std::size_t(offsets[entry + 1] - offsets[entry])};
    }

private:
    QByteArray buffer;
    std::vector<quint32> offsets;
};
