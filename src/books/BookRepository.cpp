#include "BookRepository.h"

#include "BookIndexReader.h"
#include "BookTreeBuilder.h"
#include "BookTreeModel.h"
#include "EntryGroups.h"
#include "FilteredList.h"
#include "SearchQuery.h"
#include "TextCase.h"

#include <QMetaEnum>
#include <algorithm>
#include <future>

using GlobalModule::Book;

BookRepository::BookRepository() : BookRepository(GlobalModule::GetFile) {}

BookRepository::BookRepository(const EntryReader &readEntry) : BookRepository(LoadBooks(readEntry))
{}

BookRepository::BookRepository(LoadedBooks books)
    : ArzneiQentoItems(std::move(books[0].items)), RezepturenQentoItems(std::move(books[1].items)),
      AkupunkturQentoItems(std::move(books[2].items)),
      FertigarzneiQentoItems(std::move(books[3].items))
{
    for (std::size_t book = 0; book < books.size(); ++book) {
        // Moving a buffer keeps its bytes where they are, so the views stay valid.
        entryTexts[book] = std::move(books[book].texts);
    }
}

BookRepository::LoadedBooks BookRepository::LoadBooks(const EntryReader &readEntry)
{
    std::array<std::future<BookEntries>, AllBooks.size()> loading;
    for (std::size_t book = 0; book < AllBooks.size(); ++book) {
        loading[book] = std::async(std::launch::async, &BookRepository::GetBookItems,
                                   AllBooks[book], std::cref(readEntry));
    }
    // Should one fail, the futures not yet collected wait for their threads as they go.
    LoadedBooks books;
    for (std::size_t book = 0; book < AllBooks.size(); ++book) {
        books[book] = loading[book].get();
    }
    return books;
}

std::span<const QentoItem> BookRepository::Items(Book book) const
{
    switch (book) {
    case Book::Arzneimittel:
        return ArzneiQentoItems;
    case Book::Rezepturen:
        return RezepturenQentoItems;
    case Book::Akupunktur:
        return AkupunkturQentoItems;
    case Book::Fertigarzneien:
        return FertigarzneiQentoItems;
    }
    return {};
}

QString BookRepository::IndexFileName(Book book)
{
    const char *name = QMetaEnum::fromType<Book>().valueToKey(int(book));
    return name == nullptr ? QString() : QLatin1String(name) + QLatin1String(".json");
}

BookEntries BookRepository::GetBookItems(Book book, const EntryReader &readEntry)
{
    const QString fileName = IndexFileName(book);
    return BookIndexReader::Read(readEntry(fileName), fileName);
}

const BookSearchIndex &BookRepository::SearchIndex(Book book) const
{
    const auto at = std::size_t(book);
    std::call_once(searchIndexBuilt[at],
                   [this, book, at] { searchIndexes[at] = BookSearchIndex(Items(book)); });
    return searchIndexes[at];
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

void Show(BookTreeModel &tree, std::span<const QentoItem> book,
          std::span<const QentoItem *const> entries)
{
    auto built = BookTreeBuilder::Build(book, entries);
    tree.SetNodes(std::move(built.nodes), built.rootCount);
}

} // namespace

void BookRepository::LoadBook(BookTreeModel &tree, Book book) const
{
    const auto items = Items(book);
    Show(tree, items, EntriesOf(items));
}

void BookRepository::LoadFilteredBook(BookTreeModel &tree, Book book,
                                      const QString &searchText) const
{
    const auto items = Items(book);
    if (items.empty()) {
        Show(tree, items, {});
        return;
    }
    const std::vector<std::size_t> matches = SearchIndex(book).Matching(SearchQuery(searchText));
    const EntryGroups entriesById(EntriesOf(items), &QentoItem::Id);
    FilteredList filtered(items, entriesById);
    for (const std::size_t match : matches) {
        filtered.AddWithAncestors(items[match]);
    }
    Show(tree, items, filtered.Entries());
}

bool BookRepository::ContainsAll(QStringView text, QStringView searchText)
{
    return SearchQuery(searchText).Matches(TextCase::Lowered(text));
}
