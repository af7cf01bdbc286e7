#include "BookRepository.h"

#include "BookIndexReader.h"
#include "BookTreeBuilder.h"
#include "EntryGroups.h"
#include "FilteredList.h"
#include "SearchQuery.h"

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

BookEntries BookRepository::GetBookItems(const BookDescription &book, const EntryReader &readEntry)
{
    const QString fileName = QString::fromUtf8(book.indexFile);
    return BookIndexReader::Read(readEntry(fileName), fileName);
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
    return LoadMatchingBook(book, SearchIndex(*position).Matching(SearchQuery(searchText)));
}

BookTree BookRepository::LoadMatchingBook(GlobalModule::Book book,
                                          std::span<const std::size_t> matches) const
{
    const auto items = Items(book);
    const EntryGroups entriesById(EntriesOf(items), &QentoItem::Id);
    FilteredList filtered(items, entriesById);
    for (const std::size_t match : matches) {
        filtered.AddWithAncestors(items[match]);
    }
    return BookTreeBuilder::Build(items, filtered.Entries());
}
