#pragma once

#include <QByteArray>
#include <QList>
#include <QStringView>

#include <functional>
#include <string_view>
#include <vector>

// The words of a search text, ready to be looked for in texts lowered by Lowered(). Words are
// separated by single blanks; an empty word (from doubled or outer blanks) is in every text.
class SearchQuery
{
public:
    explicit SearchQuery(QStringView searchText);

    // Whether lowered holds every word; never for an empty search text or an empty lowered.
    bool Matches(std::string_view lowered) const;

    // The form in which texts are searched: letter case lowered, UTF-8.
    static QByteArray Lowered(QStringView text);

private:
    using Searcher = std::boyer_moore_horspool_searcher<std::string_view::const_iterator>;

    bool empty = true;
    QList<QByteArray> words;
    std::vector<Searcher> searchers;
};
