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
    std::stable_sort(words.begin(), words.end(), [](const std::string &a, const std::string &b) {
        return a.size() > b.size();
    });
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
    const std::string &word = words.front();
    if (from > lowered.size()) {
        return std::string_view::npos;
    }
    const void *found =
        memmem(lowered.data() + from, lowered.size() - from, word.data(), word.size());
    return found != nullptr ? std::size_t(static_cast<const char *>(found) - lowered.data())
                            : std::string_view::npos;
#else
    return lowered.find(words.front(), from);
#endif
}
