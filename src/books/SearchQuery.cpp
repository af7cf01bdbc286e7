#include "SearchQuery.h"

#include "TextCase.h"

#include <QList>

#include <algorithm>

SearchQuery::SearchQuery(QStringView searchText) : empty(searchText.isEmpty())
{
    for (const QStringView word : searchText.split(u' ')) {
        if (!word.isEmpty()) {
            words.push_back(TextCase::Lowered(word));
        }
    }
    searchers.reserve(words.size());
    for (const std::string &word : words) {
        const std::string_view view(word);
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
