#include "BookRepository.h"

#include "BookIndexReader.h"
#include "BookTreeBuilder.h"
#include "EntryGroups.h"
#include "FilteredList.h"
#include "ParallelRuns.h"
#include "SearchQuery.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <exception>
#include <unordered_map>

BookRepository::BookRepository(const EntryReader &readEntry)
    : BookRepository(*LoadBooks(readEntry, std::stop_token()))
{}

// Moving a buffer keeps its bytes where they are, so the entries' views stay valid.
BookRepository::BookRepository(LoadedBooks loaded) : books(std::move(loaded)) {}

std::optional<BookRepository::LoadedBooks> BookRepository::LoadBooks(const EntryReader &readEntry,
                                                                     const std::stop_token &stop)
{
    std::array<std::optional<BookEntries>, BookCount> loading;
    // Each book's error is kept for its turn, so that the first book in order that failed is the
    // one reported, whichever failed first.
    std::array<std::exception_ptr, BookCount> errors;
    // A book stopped before or while it loads stays empty, which is all that tells of a stop.
    ParallelRuns::Run(
        BookCount, 1, unsigned(BookCount), stop,
        [&](unsigned, std::size_t book, std::size_t, const std::stop_token &stopping) {
            try {
                loading[book] = GetBookItems(BookTable::Books[book], readEntry, stopping);
            } catch (...) {
                errors[book] = std::current_exception();
            }
        });
    for (const std::exception_ptr &error : errors) {
        if (error) {
            std::rethrow_exception(error);
        }
    }
    if (!std::all_of(loading.begin(), loading.end(),
                     [](const std::optional<BookEntries> &book) { return book.has_value(); })) {
        return std::nullopt;
    }
    LoadedBooks loaded;
    for (std::size_t book = 0; book < BookCount; ++book) {
        loaded[book] = std::move(*loading[book]);
    }
    return loaded;
}

std::span<const QentoItem> BookRepository::Items(GlobalModule::Book book) const
{
    const auto position = BookTable::PositionOf(book);
    return position ? std::span<const QentoItem>(books[*position].items)
                    : std::span<const QentoItem>();
}

namespace {

// The entries' texts copied one after another into a buffer of their own, so that the rest of
// the index file, its keys, numbers and punctuation, about two fifths of it, is not kept for as
// long as the books are.
BookEntries WithTextsOnly(BookEntries book)
{
    constexpr std::array fields{&QentoItem::NameDe,     &QentoItem::NameEn,   &QentoItem::NameEs,
                                &QentoItem::NamePinyin, &QentoItem::NameChin, &QentoItem::Index};
    qsizetype size = 0;
    for (const QentoItem &item : book.items) {
        for (const auto field : fields) {
            size += (item.*field).size();
        }
    }
    QByteArray texts(size, Qt::Uninitialized);
    char *next = texts.data();
    for (QentoItem &item : book.items) {
        for (const auto field : fields) {
            QUtf8StringView &text = item.*field;
            if (!text.isEmpty()) {
                std::memcpy(next, text.data(), std::size_t(text.size()));
            }
            text = QUtf8StringView(next, text.size());
            next += text.size();
        }
    }
    book.texts = std::move(texts);
    return book;
}

} // namespace

std::optional<BookEntries> BookRepository::GetBookItems(const BookDescription &book,
                                                        const EntryReader &readEntry,
                                                        const std::stop_token &stop)
{
    const QString fileName = QString::fromUtf8(book.indexFile);
    QByteArray indexFile = readEntry(fileName);
    if (stop.stop_requested()) {
        return std::nullopt;
    }
    // Handed over, not shared: the reader parses the file in place.
    BookEntries entries = BookIndexReader::Read(std::move(indexFile), fileName);
    if (stop.stop_requested()) {
        return std::nullopt;
    }
    return WithTextsOnly(std::move(entries));
}

const BookSearchIndex &BookRepository::SearchIndex(std::size_t position) const
{
    std::call_once(searchIndexBuilt[position], [this, position] {
        searchIndexes[position] = BookSearchIndex(books[position].items);
    });
    return searchIndexes[position];
}

namespace {

// The book's entries as the list the tree and the filter work on.
std::vector<const QentoItem *> EntriesOf(std::span<const QentoItem> items)
{
    std::vector<const QentoItem *> entries;
    entries.reserve(items.size());
    for (const QentoItem &item : items) {
        entries.push_back(&item);
    }
    return entries;
}

} // namespace

const EntryGroups &BookRepository::EntriesById(std::size_t position) const
{
    std::call_once(entriesByIdBuilt[position], [this, position] {
        entriesById[position] =
            std::make_unique<const EntryGroups>(EntriesOf(books[position].items), &QentoItem::Id);
    });
    return *entriesById[position];
}

std::shared_ptr<const BookTree> BookRepository::LoadBook(GlobalModule::Book book) const
{
    const auto position = BookTable::PositionOf(book);
    if (!position) {
        return std::make_shared<const BookTree>();
    }
    std::call_once(wholeTreeBuilt[*position], [this, position = *position] {
        const std::span<const QentoItem> items = books[position].items;
        wholeTrees[position] =
            std::make_shared<const BookTree>(BookTreeBuilder::Build(items, EntriesOf(items)));
    });
    return wholeTrees[*position];
}

BookTree BookRepository::LoadFilteredBook(GlobalModule::Book book, const QString &searchText) const
{
    const auto position = BookTable::PositionOf(book);
    if (!position) {
        return {};
    }
    return TreeOfMatchesAt(*position, MatchesAt(*position, searchText));
}

std::vector<std::size_t> BookRepository::MatchesAt(std::size_t position,
                                                   const QString &searchText) const
{
    if (books[position].items.empty()) {
        return {};
    }
    SearchQuery query(searchText);
    const BookSearchIndex &index = SearchIndex(position);
    std::shared_ptr<const NameMatches> earlier;
    {
        const std::scoped_lock lock(lastSearchesLock);
        earlier = lastSearches[position];
    }
    std::vector<std::size_t> matches = earlier && query.Narrows(earlier->query)
                                           ? index.MatchingAmong(query, earlier->entries)
                                           : index.Matching(query);
    const auto found = std::make_shared<const NameMatches>(NameMatches{std::move(query), matches});
    {
        const std::scoped_lock lock(lastSearchesLock);
        lastSearches[position] = found;
    }
    return matches;
}

BookTree BookRepository::LoadMatchingBook(GlobalModule::Book book,
                                          std::span<const std::size_t> matches) const
{
    const auto position = BookTable::PositionOf(book);
    if (!position) {
        return {};
    }
    return TreeOfMatchesAt(*position, matches);
}

BookTree BookRepository::TreeOfMatchesAt(std::size_t position,
                                         std::span<const std::size_t> matches) const
{
    const std::span<const QentoItem> items = books[position].items;
    if (matches.empty()) {
        return {};
    }
    FilteredList filtered(items, EntriesById(position));
    for (const std::size_t match : matches) {
        filtered.AddWithAncestors(items[match]);
    }
    return BookTreeBuilder::Build(items, filtered.Entries());
}

std::optional<BookRepository::Counts>
BookRepository::CountMatchingElsewhere(GlobalModule::Book shown, const QString &searchText,
                                       const std::stop_token &stop) const
{
    Counts counts{};
    const auto shownPosition = BookTable::PositionOf(shown);
    for (std::size_t position = 0; position < BookCount; ++position) {
        if (stop.stop_requested()) {
            return std::nullopt;
        }
        if (position != shownPosition) {
            // Kept as the book's latest search: a student who follows the count finds the
            // same search there at once.
            counts[position] = MatchesAt(position, searchText).size();
        }
    }
    return counts;
}

const SpellingNeighbours &BookRepository::SearchWords(std::size_t position) const
{
    std::call_once(searchWordsBuilt[position], [this, position] {
        const BookSearchIndex &index = SearchIndex(position);
        // Per word, the entries holding it, counted once per entry.
        struct Seen
        {
            std::size_t entries = 0;
            std::size_t lastEntry = SIZE_MAX;
        };
        std::unordered_map<std::string, Seen> seen;
        for (std::size_t entry = 0; entry < books[position].items.size(); ++entry) {
            const std::string_view lowered = index.LoweredIndexOf(entry);
            const QString text = QString::fromUtf8(lowered.data(), qsizetype(lowered.size()));
            for (const QStringView word : SpellingNeighbours::WordsOf(text)) {
                Seen &counted = seen[word.toString().toStdString()];
                if (counted.lastEntry != entry) {
                    counted.lastEntry = entry;
                    ++counted.entries;
                }
            }
        }
        std::vector<SpellingNeighbours::Word> words;
        words.reserve(seen.size());
        for (auto &[word, counted] : seen) {
            words.push_back({word, counted.entries});
        }
        searchWords[position] = SpellingNeighbours(std::move(words));
    });
    return searchWords[position];
}

std::vector<SearchOffer> BookRepository::SpellingOffers(GlobalModule::Book book,
                                                        const QString &searchText) const
{
    const auto position = BookTable::PositionOf(book);
    if (!position || books[*position].items.empty()) {
        return {};
    }
    const BookSearchIndex &index = SearchIndex(*position);
    const auto count = [&index](const QString &text) {
        return index.Matching(SearchQuery(text)).size();
    };
    std::vector<SearchOffer> offers;
    for (const QString &respelled : SearchWords(*position).Respellings(
             searchText, SearchQuery::Form::Lowered,
             [&count](std::string_view word) {
                 return count(QString::fromStdString(std::string(word))) > 0;
             },
             SpellingOfferLimit)) {
        if (const std::size_t entries = count(respelled); entries > 0) {
            offers.push_back({respelled, entries});
            if (offers.size() == SpellingOfferLimit) {
                break;
            }
        }
    }
    return offers;
}

const ForgivingNameSearch &BookRepository::ForgivingSearch(std::size_t position) const
{
    std::call_once(forgivingSearchBuilt[position], [this, position] {
        forgivingSearches[position] = ForgivingNameSearch(books[position].items);
    });
    return forgivingSearches[position];
}

std::optional<SearchOffer> BookRepository::ForgivingOffer(GlobalModule::Book book,
                                                          const QString &searchText) const
{
    const auto position = BookTable::PositionOf(book);
    if (!position || books[*position].items.empty()) {
        return std::nullopt;
    }
    return ForgivingSearch(*position).Offer(searchText, books[*position].items,
                                            SearchIndex(*position));
}
