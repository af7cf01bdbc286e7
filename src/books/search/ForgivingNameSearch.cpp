/*
 * Finds entries by a forgiving form of their names and turns such a match into a search text that
 * the exact name search can find. The constructor lays the forgiving forms of all entries end to
 * end in one buffer, with offsets marking where each ends. Offer matches the typed text against
 * them, rewrites it the way each matching entry spells it, and proposes the most frequent rewrite.
 */
#include "ForgivingNameSearch.h"

#include "BookSearchIndex.h"
#include "ForgivingForm.h"
#include "SearchQuery.h"
#include "TextCase.h"

#include <QHash>
#include <QStringList>
#include <algorithm>

ForgivingNameSearch::ForgivingNameSearch(std::span<const QentoItem> items)
{
    offsets.reserve(items.size() + 1);
    std::string folded;
    for (const QentoItem &item : items) {
        const std::string_view index(item.Index.data(), std::size_t(item.Index.size()));
        // FoldInto writes through a bare pointer, so the string first gets room for the longest
        // possible result and is then cut to the end it returns. Reusing folded spares an
        // allocation per entry.
        folded.resize(TextCase::LongestLoweredPerUnit * index.size());
        folded.resize(std::size_t(TextCase::FoldInto(index, folded.data()) - folded.data()));
        ForgivingForm::AppendOfFolded(folded, buffer);
        // Pushed even when an entry adds no text, so that entry numbers stay equal to positions in
        // items.
        offsets.push_back(buffer.size());
    }
    buffer.shrink_to_fit();
}

std::vector<std::size_t> ForgivingNameSearch::Matching(const SearchQuery &query) const
{
    std::vector<std::size_t> matches;
    for (std::size_t entry = 0; entry + 1 < offsets.size(); ++entry) {
        if (query.Matches(TextOf(entry))) {
            matches.push_back(entry);
        }
    }
    return matches;
}

namespace {

// The spellings of each word of searchText, in the order typed; none for a word without a
// forgiving form.
std::vector<SearchQuery::Spellings> SpellingsOfWords(const QString &searchText)
{
    std::vector<SearchQuery::Spellings> words;
    for (const QString &word : searchText.split(u' ', Qt::SkipEmptyParts)) {
        SearchQuery::Spellings spellings = ForgivingForm::SpellingsOf(word);
        if (!spellings.empty()) {
            words.push_back(std::move(spellings));
        }
    }
    return words;
}

// How original, a search text of the book, writes words: for each word, the first of its
// spellings that original holds, in original's letters, lowered as the name search lowers.
QString RewriteIn(const QString &original, std::string_view forgiving,
                  const std::vector<SearchQuery::Spellings> &words)
{
    QStringList pieces;
    for (const SearchQuery::Spellings &spellings : words) {
        // A spelling counts only if the forgiving text holds it and it can be traced back to
        // original's letters; otherwise the next one is tried. A word with no such spelling adds
        // nothing to the rewrite.
        for (const ForgivingForm::Spelling &spelling : spellings) {
            if (!ForgivingForm::Holds(forgiving, spelling)) {
                continue;
            }
            if (const auto own = ForgivingForm::OwnSpelling(original, spelling)) {
                for (const QString &piece : *own) {
                    pieces.push_back(QString::fromStdString(TextCase::Lowered(piece)));
                }
                break;
            }
        }
    }
    return pieces.join(u' ');
}

} // namespace

std::optional<SearchOffer> ForgivingNameSearch::Offer(const QString &searchText,
                                                      std::span<const QentoItem> items,
                                                      const BookSearchIndex &exact) const
{
    const SearchQuery query(searchText, SearchQuery::Form::Forgiving);
    if (!query.HasKeyWord()) {
        return std::nullopt;
    }
    const std::vector<SearchQuery::Spellings> words = SpellingsOfWords(searchText);
    // The rewrites in the order first met, entries in ascending Reihenfolge, and how often.
    QStringList rewrites;
    QHash<QString, int> timesMet;
    for (const std::size_t entry : Matching(query)) {
        // The entry number comes from this index, so items must be the same list, in the same
        // order, as the constructor received.
        const QString original = items[entry].Index.toString();
        const QString rewrite = RewriteIn(original, TextOf(entry), words);
        if (timesMet[rewrite]++ == 0) {
            rewrites.push_back(rewrite);
        }
    }
    // max_element returns the first of equal maxima: with rewrites met 2, 5 and 5 times, the
    // second wins.
    const auto best = std::max_element(
        rewrites.begin(), rewrites.end(),
        [&timesMet](const QString &a, const QString &b) { return timesMet[a] < timesMet[b]; });
    // Blanks and case are evened out as in the rewrites, so a rewrite that only repeats the typed
    // search is not offered.
    const QString typed = searchText.split(u' ', Qt::SkipEmptyParts).join(u' ');
    if (best == rewrites.end() || *best == QString::fromStdString(TextCase::Lowered(typed))) {
        return std::nullopt;
    }
    // The offer carries the exact search's own count, which can differ from how often the rewrite
    // was met.
    const std::size_t found = exact.Matching(SearchQuery(*best)).size();
    if (found == 0) {
        return std::nullopt;
    }
    return SearchOffer{*best, found};
}
