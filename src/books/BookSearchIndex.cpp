#include "BookSearchIndex.h"

#include "SearchQuery.h"
#include "TextCase.h"

#include <algorithm>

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

std::vector<std::size_t> BookSearchIndex::Matching(const SearchQuery &query) const
{
    std::vector<std::size_t> matches;
    const std::size_t entryCount = offsets.empty() ? 0 : offsets.size() - 1;
    if (!query.HasKeyWord()) {
        for (std::size_t entry = 0; entry < entryCount; ++entry) {
            if (query.Matches(LoweredIndexOf(entry))) {
                matches.push_back(entry);
            }
        }
        return matches;
    }
    const std::string_view all(buffer);
    for (std::size_t hit = query.FindKeyWord(all, 0); hit != std::string_view::npos;) {
        const auto next = std::upper_bound(offsets.begin(), offsets.end(), quint32(hit));
        const auto entry = std::size_t(next - offsets.begin()) - 1;
        // A hit that runs on into the next entry's text is no hit.
        if (hit + query.KeyWordSize() > *next) {
            hit = query.FindKeyWord(all, hit + 1);
            continue;
        }
        if (query.Matches(LoweredIndexOf(entry))) {
            matches.push_back(entry);
        }
        hit = query.FindKeyWord(all, *next);
    }
    return matches;
}
