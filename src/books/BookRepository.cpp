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
#include <numeric>

using GlobalModule::Book;

BookRepository::BookRepository() : BookRepository(GlobalModule::GetFile) {}

BookRepository::BookRepository(const EntryReader &readEntry)
    : ArzneiQentoItems(GetBookItems(Book::Arzneimittel, readEntry, searchIndexes[0])),
      RezepturenQentoItems(GetBookItems(Book::Rezepturen, readEntry, searchIndexes[1])),
      AkupunkturQentoItems(GetBookItems(Book::Akupunktur, readEntry, searchIndexes[2])),
      FertigarzneiQentoItems(GetBookItems(Book::Fertigarzneien, readEntry, searchIndexes[3]))
{}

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

std::vector<QentoItem> BookRepository::GetBookItems(Book book, const EntryReader &readEntry,
                                                    BookSearchIndex &searchIndex)
{
    const QString fileName = IndexFileName(book);
    auto read = BookIndexReader::Read(readEntry(fileName), fileName, searchIndex);
    // Stable, so entries of equal Reihenfolge keep the order of their index file. Sorting
    // positions and moving each entry once is cheaper than sorting the entries themselves.
    std::vector<quint32> order(read.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&read](quint32 a, quint32 b) {
        return read[a].Reihenfolge < read[b].Reihenfolge;
    });
    std::vector<QentoItem> items;
    items.reserve(read.size());
    for (const quint32 position : order) {
        items.push_back(std::move(read[position]));
    }
    searchIndex.Reorder(order);
    return items;
}

const BookSearchIndex &BookRepository::SearchIndex(Book book) const
{
    return searchIndexes[std::size_t(book)];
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
