#include "SearchQuery.h"

#include "TextCase.h"

#include <QList>
#include <algorithm>
#include <cstring>

SearchQuery::SearchQuery(QStringView searchText, Form form) : empty(searchText.isEmpty())
{
    for (const QStringView word : searchText.split(u' ')) {
        // A word of soft hyphens only folds to nothing, which every text holds.
        std::string compared =
            form == Form::Folded ? TextCase::Folded(word) : TextCase::Lowered(word);
        if (!compared.empty()) {
            words.push_back(std::move(compared));
        }
    }
    for (std::size_t i = 1; i < words.size(); ++i) {
        if (words[i].size() > words[keyWord].size()) {
            keyWord = i;
        }
    }
}

bool SearchQuery::Matches(std::string_view lowered) const
{
    if (empty || lowered.empty()) {
        return false;
    }
    return std::all_of(words.begin(), words.end(), [lowered](const std::string &word) {
        return lowered.find(word) != std::string_view::npos;
    });
}

// glibc's memmem skips along by pairs of bytes; string_view::find stops at every occurrence of
// the word's first byte, which in a whole book's texts is most of the time of a search.
std::size_t SearchQuery::FindKeyWord(std::string_view lowered, std::size_t from) const
{
#ifdef __GLIBC__
    const std::string &word = words[keyWord];
    if (from > lowered.size()) {
        return std::string_view::npos;
    }
    const void *found =
        memmem(lowered.data() + from, lowered.size() - from, word.data(), word.size());
    return found != nullptr ? std::size_t(static_cast<const char *>(found) - lowered.data())
                            : std::string_view::npos;
#else
    return lowered.find(words[keyWord], from);
#endif
}
