#include "SearchQuery.h"

#include <QString>

#include <algorithm>

SearchQuery::SearchQuery(QStringView searchText) : empty(searchText.isEmpty())
{
    for (const QStringView word : searchText.split(u' ')) {
        if (!word.isEmpty()) {
            words.push_back(Lowered(word));
        }
    }
    searchers.reserve(std::size_t(words.size()));
    for (const QByteArray &word : std::as_const(words)) {
        const std::string_view view(word.constData(), std::size_t(word.size()));
        searchers.emplace_back(view.begin(), view.end());
    }
}

bool SearchQuery::Matches(std::string_view lowered) const
{
    if (empty || lowered.empty()) {
        return false;
    }
    return std::all_of(searchers.begin(), searchers.end(), [lowered](const Searcher &searcher) {
        return std::search(lowered.begin(), lowered.end(), searcher) != lowered.end();
    });
}

QByteArray SearchQuery::Lowered(QStringView text)
{
    return text.toString().toLower().toUtf8();
}
