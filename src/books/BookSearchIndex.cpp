#include "BookSearchIndex.h"

#include "TextCase.h"

BookSearchIndex::BookSearchIndex(std::span<const QentoItem> items)
{
    offsets.reserve(items.size() + 1);
    offsets.push_back(0);
    for (const QentoItem &item : items) {
        TextCase::AppendLowered(item.Index, buffer);
        offsets.push_back(quint32(buffer.size()));
    }
    buffer.shrink_to_fit();
}
