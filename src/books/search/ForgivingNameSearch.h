#pragma once

#include "QentoItem.h"
#include "SearchOffer.h"

#include <QString>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class BookSearchIndex;
class SearchQuery;

// The search texts of one book in the forgiving form (ForgivingForm), for what the name search
// offers when the words typed find nothing: the same words as the student meant them, written
// as the book writes them ("danggui" as "dang gui", "suessholz" as "süßholz"), so that the name
// search, which keeps its exact rule, finds the entries with them.
class ForgivingNameSearch
{
public:
    // A book without entries.
    ForgivingNameSearch() = default;
    // The Index texts of items, entry i's at i.
    explicit ForgivingNameSearch(std::span<const QentoItem> items);

    std::string_view TextOf(std::size_t entry) const
    {
        return std::string_view(buffer).substr(offsets[entry], offsets[entry + 1] - offsets[entry]);
    }
    // The entries whose forgiving text matches query, of the forgiving form, ascending.
    std::vector<std::size_t> Matching(const SearchQuery &query) const;

    // searchText rewritten in the spelling of the entries (items, as given to the constructor)
    // that its forgiving form finds, the spelling most of them share, with the number of entries
    // that exact, the book's exact search, finds with it. Nothing when the forgiving form finds
    // no entry or the rewrite is what was typed.
    std::optional<SearchOffer> Offer(const QString &searchText, std::span<const QentoItem> items,
                                     const BookSearchIndex &exact) const;

private:
    std::string buffer;
    std::vector<std::size_t> offsets{0};
};
