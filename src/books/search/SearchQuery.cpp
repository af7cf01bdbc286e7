/*
 * Splits a search text into lowered or folded words, then tests lowered text for all of them or
 * locates the longest.
 */
#include "SearchQuery.h"

#include "TextCase.h"

#include <QList>
#include <algorithm>

SearchQuery::SearchQuery(QStringView searchText, Form form) : empty(searchText.isEmpty())
{
    for (const QStringView word : searchText.split(u' ')) {
        // A word of soft hyphens only folds to nothing, which every text holds.
        std::string compared =
            form == Form::Folded ? TextCase::Folded(word) : TextCase::Lowered(word);
        // Doubled, leading or trailing spaces also yield empty words, dropped here.
        if (!compared.empty()) {
            words.push_back(std::move(compared));
        }
    }
    // Sizes are in bytes, and the first of equals wins: "an old cat" picks "old".
    for (std::size_t i = 1; i < words.size(); ++i) {
        if (words[i].size() > words[keyWord].size()) {
            keyWord = i;
        }
    }
}

bool SearchQuery::Matches(std::string_view lowered) const
{
    // Checked first, as all_of is true when no words were kept.
    if (empty || lowered.empty()) {
        return false;
    }
    return std::all_of(words.begin(), words.end(), [lowered](const std::string &word) {
        return lowered.find(word) != std::string_view::npos;
    });
}

// Indexes words unchecked, so at least one must have been kept.
std::size_t SearchQuery::FindKeyWord(std::string_view lowered, std::size_t from) const
{
    return lowered.find(words[keyWord], from);
}
