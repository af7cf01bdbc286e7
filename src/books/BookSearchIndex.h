#pragma once

#include <QByteArray>
#include <string>
#include <string_view>
#include <vector>

class SearchQuery;

// The search texts of one book, lowered once at load so that a search only compares bytes.
// All texts lie in one buffer, entry i's text in [offsets[i], offsets[i + 1]), so a search
// sweeps the whole book at once for its key word and checks the other words only where the
// key word was found.
class BookSearchIndex
{
public:
    // Adds the next entry's search text, given as UTF-8.
    void Append(std::string_view utf8);
    // Room for entries more texts of utf8Size bytes in all, the longest of longestSize bytes,
    // lowering seldom adding any.
    void Reserve(std::size_t entries, std::size_t utf8Size, std::size_t longestSize);
    // Gives back what appending left spare; for when all texts are in.
    void Squeeze();

    std::string_view LoweredIndexOf(std::size_t entry) const
    {
        return {buffer.constData() + offsets[entry], offsets[entry + 1] - offsets[entry]};
    }

    // The entries whose text matches query, in ascending order.
    std::vector<std::size_t> Matching(const SearchQuery &query) const;

private:
    QByteArray buffer;
    std::vector<quint32> offsets{0};
};
