#pragma once

#include <QStringView>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The words of a search text, ready to be looked for in texts lowered by TextCase. Words are
// separated by single blanks; an empty word (from doubled or outer blanks) is in every text.
class SearchQuery
{
public:
    explicit SearchQuery(QStringView searchText);

    // Whether lowered holds every word; never for an empty search text or an empty lowered.
    bool Matches(std::string_view lowered) const;

private:
    using Searcher = std::boyer_moore_horspool_searcher<std::string_view::const_iterator>;

    bool empty = true;
    std::vector<std::string> words;
    std::vector<Searcher> searchers;
};
