/*
 * Keeps the lowered texts of a book's entries back to back in one buffer and answers searches from
 * it with entry numbers. The constructor fills buffer and offsets in step. Matching sweeps the
 * buffer for the query's key word and lets the whole query decide on each entry it lands in, while
 * MatchingAmong puts the query to the given candidates one by one and keeps their order.
 */
#include "BookSearchIndex.h"

#include "LargePages.h"
#include "SearchQuery.h"
#include "TextCase.h"

#include <algorithm>

BookSearchIndex::BookSearchIndex(std::span<const QentoItem> items)
{
    std::size_t utf8Size = 0;
    std::size_t longestSize = 0;
    for (const QentoItem &item : items) {
        const auto size = std::size_t(item.Index.size());
        utf8Size += size;
        longestSize = std::max(longestSize, size);
    }
    // Sized once, lowering seldom adding any, so that the buffer never moves.
    buffer.reserve(qsizetype(TextCase::RoomToAppendLowered(utf8Size, longestSize)));
    LargePages::Prepare(buffer.data(), std::size_t(buffer.capacity()));
    offsets.reserve(items.size() + 1);
    for (const QentoItem &item : items) {
        TextCase::AppendLowered(std::string_view(item.Index.data(), std::size_t(item.Index.size())),
                                buffer);
        // The end of this text is also the start of the next; offsets already holds the leading 0.
        offsets.push_back(quint32(buffer.size()));
    }
    buffer.squeeze();
}

std::vector<std::size_t> BookSearchIndex::Matching(const SearchQuery &query) const
{
    std::vector<std::size_t> matches;
    const std::size_t entryCount = offsets.size() - 1;
    // Without a key word there is nothing to sweep for, so the query is put to every entry.
    if (!query.HasKeyWord()) {
        for (std::size_t entry = 0; entry < entryCount; ++entry) {
            if (query.Matches(LoweredIndexOf(entry))) {
                matches.push_back(entry);
            }
        }
        return matches;
    }
    const std::string_view all(buffer.constData(), std::size_t(buffer.size()));
    for (std::size_t hit = query.FindKeyWord(all, 0); hit != std::string_view::npos;) {
        // The first offset beyond the hit is its entry's end. With offsets 0, 3, 3, 8 a hit at 3
        // finds the 8 and gives entry 2, passing over the empty entry 1.
        const auto next = std::upper_bound(offsets.begin(), offsets.end(), quint32(hit));
        const auto entry = std::size_t(next - offsets.begin()) - 1;
        // A hit that runs on into the next entry's text is no hit.
        if (hit + query.KeyWordSize() > *next) {
            // One byte on, so that a hit overlapping this one is still found.
            hit = query.FindKeyWord(all, hit + 1);
            continue;
        }
        if (query.Matches(LoweredIndexOf(entry))) {
            matches.push_back(entry);
        }
        // This entry is decided, so the sweep goes on at its end; no entry is listed twice.
        hit = query.FindKeyWord(all, *next);
    }
    return matches;
}

std::vector<std::size_t>
BookSearchIndex::MatchingAmong(const SearchQuery &query,
                               std::span<const std::size_t> candidates) const
{
    std::vector<std::size_t> matches;
    for (const std::size_t entry : candidates) {
        if (query.Matches(LoweredIndexOf(entry))) {
            matches.push_back(entry);
        }
    }
    return matches;
}
