#include "BookRepository.h"

#include "BookIndexReader.h"
#include "BookTreeBuilder.h"
#include "EntryGroups.h"
#include "FilteredList.h"
#include "SearchQuery.h"

#include <array>
#include <cstring>
#include <future>

BookRepository::BookRepository(const EntryReader &readEntry) : BookRepository(LoadBooks(readEntry))
{}

// Moving a buffer keeps its bytes where they are, so the entries' views stay valid.
BookRepository::BookRepository(LoadedBooks loaded) : books(std::move(loaded)) {}

BookRepository::LoadedBooks BookRepository::LoadBooks(const EntryReader &readEntry)
{
    std::array<std::future<BookEntries>, BookCount> loading;
    for (std::size_t book = 0; book < BookCount; ++book) {
        loading[book] = std::async(std::launch::async, &BookRepository::GetBookItems,
                                   std::cref(BookTable::Books[book]), std::cref(readEntry));
    }
    // Should one fail, the futures not yet collected wait for their threads as they go.
    LoadedBooks loaded;
    for (std::size_t book = 0; book < BookCount; ++book) {
        loaded[book] = loading[book].get();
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

BookEntries BookRepository::GetBookItems(const BookDescription &book, const EntryReader &readEntry)
{
    const QString fileName = QString::fromUtf8(book.indexFile);
    return WithTextsOnly(BookIndexReader::Read(readEntry(fileName), fileName));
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

BookTree BookRepository::LoadBook(GlobalModule::Book book) const
{
    const auto items = Items(book);
    return BookTreeBuilder::Build(items, EntriesOf(items));
}

BookTree BookRepository::LoadFilteredBook(GlobalModule::Book book, const QString &searchText) const
{
    const auto position = BookTable::PositionOf(book);
    if (!position || books[*position].items.empty()) {
        return {};
    }
    SearchQuery query(searchText);
    const BookSearchIndex &index = SearchIndex(*position);
    std::shared_ptr<const NameMatches> earlier;
    {
        const std::scoped_lock lock(lastSearchesLock);
        earlier = lastSearches[*position];
    }
    std::vector<std::size_t> matches = earlier && query.Narrows(earlier->query)
                                           ? index.MatchingAmong(query, earlier->entries)
                                           : index.Matching(query);
    const auto found =
        std::make_shared<const NameMatches>(NameMatches{std::move(query), std::move(matches)});
    {
        const std::scoped_lock lock(lastSearchesLock);
        lastSearches[*position] = found;
    }
    return LoadMatchingBook(book, found->entries);
}

BookTree BookRepository::LoadMatchingBook(GlobalModule::Book book,
                                          std::span<const std::size_t> matches) const
{
    const auto position = BookTable::PositionOf(book);
    if (!position) {
        return {};
    }
    const auto items = Items(book);
    FilteredList filtered(items, EntriesById(*position));
    for (const std::size_t match : matches) {
        filtered.AddWithAncestors(items[match]);
    }
    return BookTreeBuilder::Build(items, filtered.Entries());
}
