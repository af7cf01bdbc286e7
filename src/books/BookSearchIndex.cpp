#include "BookSearchIndex.h"

#include "SearchQuery.h"

BookSearchIndex::BookSearchIndex(std::span<const QentoItem> items)
{
    offsets.reserve(items.size() + 1);
    offsets.push_back(0);
    for (const QentoItem &item : items) {
        buffer += SearchQuery::Lowered(item.Index);
        offsets.push_back(quint32(buffer.size()));
    }
    buffer.squeeze();
}
