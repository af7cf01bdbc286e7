#pragma once

#include "BookIndexReader.h"
#include "BookSearchIndex.h"
#include "BookTable.h"
#include "BookTree.h"
#include "EntryGroups.h"
#include "ForgivingNameSearch.h"
#include "QentoItem.h"
#include "SearchOffer.h"
#include "SearchQuery.h"
#include "SpellingNeighbours.h"

#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <stop_token>

// The four books, each a list of entries sorted by Reihenfolge, loaded once and never changed,
// so references to the entries stay valid for the repository's lifetime.
class BookRepository
{
public:
    using EntryReader = std::function<QByteArray(QStringView)>;
    static constexpr std::size_t BookCount = BookTable::Books.size();
    // Per book, in the order of BookTable: the entries, and the buffer their texts live in.
    using LoadedBooks = std::array<BookEntries, BookCount>;

    // Loads all four books, reading their index files with readEntry. Throws BookIndexError
    // when an index file is missing or broken. The books load in parallel, each on a thread of
    // its own, so readEntry is called from several threads at once.
    explicit BookRepository(const EntryReader &readEntry);
    // The books loaded elsewhere (LoadBooks).
    explicit BookRepository(LoadedBooks loaded);

    // The books as the constructor loads them, in the order of BookTable; throws the error of
    // the first in that order that failed. Nothing when stop is requested before every book is
    // loaded: it is looked at between the steps of each book.
    static std::optional<LoadedBooks> LoadBooks(const EntryReader &readEntry,
                                                const std::stop_token &stop);

    // The book's entries in ascending Reihenfolge; empty for a value that names no book.
    std::span<const QentoItem> Items(GlobalModule::Book book) const;

    // The whole book: roots and every node's children in ascending Reihenfolge. The view shows
    // it fully expanded. Made on the book's first call and kept: it never changes, and an empty
    // search or a switch of books shows it again.
    std::shared_ptr<const BookTree> LoadBook(GlobalModule::Book book) const;
    // The entries whose search text contains every word of searchText, each with its
    // ancestors: matches in ascending Reihenfolge, each followed by those of its ancestors not
    // yet shown, nearest first. An empty searchText gives an empty tree. The book's previous
    // search is kept, so that one that narrows it looks only at its matches.
    BookTree LoadFilteredBook(GlobalModule::Book book, const QString &searchText) const;
    // The same for matches found elsewhere: indices into the book's entries, ascending.
    BookTree LoadMatchingBook(GlobalModule::Book book, std::span<const std::size_t> matches) const;
    // What to offer when searchText finds nothing in the book: its words in the forgiving form
    // (ForgivingForm) matched against the entries' search texts, written back in the book's own
    // spelling, with how many entries LoadFilteredBook finds with that text. Nothing when the
    // forgiving form finds nothing either, or the book's spelling is what was typed.
    std::optional<SearchOffer> ForgivingOffer(GlobalModule::Book book,
                                              const QString &searchText) const;

    // Per book, in the order of BookTable, how many entries LoadFilteredBook matches with
    // searchText (their ancestors not counted); 0 for shown, which is not searched. Nothing when
    // stop is requested first, which is looked at between books.
    using Counts = std::array<std::size_t, BookCount>;
    std::optional<Counts> CountMatchingElsewhere(GlobalModule::Book shown,
                                                 const QString &searchText,
                                                 const std::stop_token &stop) const;
    // When searchText finds nothing in the book: the texts that respell its words that find
    // nothing with words of the entries' search texts one or two edits away
    // (SpellingNeighbours), each with how many entries LoadFilteredBook matches with it; at
    // most SpellingOfferLimit, none that finds nothing.
    static constexpr std::size_t SpellingOfferLimit = 5;
    std::vector<SearchOffer> SpellingOffers(GlobalModule::Book book,
                                            const QString &searchText) const;

private:
    // The book's entries; nothing when stop is requested first.
    static std::optional<BookEntries> GetBookItems(const BookDescription &book,
                                                   const EntryReader &readEntry,
                                                   const std::stop_token &stop);
    const BookSearchIndex &SearchIndex(std::size_t position) const;
    const EntryGroups &EntriesById(std::size_t position) const;
    // The words of the book's search texts, each with the number of entries holding it.
    const SpellingNeighbours &SearchWords(std::size_t position) const;
    // The entries of the book at position whose search text matches searchText, ascending; the
    // book's latest search is kept (lastSearches).
    std::vector<std::size_t> MatchesAt(std::size_t position, const QString &searchText) const;
    BookTree TreeOfMatchesAt(std::size_t position, std::span<const std::size_t> matches) const;
    const ForgivingNameSearch &ForgivingSearch(std::size_t position) const;

    LoadedBooks books;
    // Lowered search texts, each made on the book's first search: the start need not wait for
    // texts that only a search reads.
    mutable std::array<std::once_flag, BookCount> searchIndexBuilt;
    mutable std::array<BookSearchIndex, BookCount> searchIndexes;
    // The search texts in the forgiving form, each made on the book's first offer.
    mutable std::array<std::once_flag, BookCount> forgivingSearchBuilt;
    mutable std::array<ForgivingNameSearch, BookCount> forgivingSearches;
    // Each book's entries by Id, made on the book's first search as well: grouping the whole
    // book anew was a good part of a search that matches a few hundred entries.
    mutable std::array<std::once_flag, BookCount> entriesByIdBuilt;
    mutable std::array<std::unique_ptr<const EntryGroups>, BookCount> entriesById;
    mutable std::array<std::once_flag, BookCount> wholeTreeBuilt;
    mutable std::array<std::shared_ptr<const BookTree>, BookCount> wholeTrees;
    // The search texts' words, made when a search first finds nothing in the book.
    mutable std::array<std::once_flag, BookCount> searchWordsBuilt;
    mutable std::array<SpellingNeighbours, BookCount> searchWords;
    // Each book's latest search and the entries it matched: a student typing on narrows it, and
    // looking at those entries alone spares a sweep of the whole book.
    struct NameMatches
    {
        SearchQuery query;
        std::vector<std::size_t> entries;
    };
    mutable std::mutex lastSearchesLock;
    mutable std::array<std::shared_ptr<const NameMatches>, BookCount> lastSearches;
};
