#include "BookRepository.h"

#include "BookIndexReader.h"

#include <QMetaEnum>

#include <algorithm>

using GlobalModule::Book;

BookRepository::BookRepository() : BookRepository(GlobalModule::GetFile) {}

BookRepository::BookRepository(const EntryReader &readEntry)
    : ArzneiQentoItems(GetBookItems(Book::Arzneimittel, readEntry)),
      RezepturenQentoItems(GetBookItems(Book::Rezepturen, readEntry)),
      AkupunkturQentoItems(GetBookItems(Book::Akupunktur, readEntry)),
      FertigarzneiQentoItems(GetBookItems(Book::Fertigarzneien, readEntry))
{
}

std::span<const QentoItem> BookRepository::Items(Book book) const
{
    switch (book) {
    case Book::Arzneimittel: return ArzneiQentoItems;
    case Book::Rezepturen: return RezepturenQentoItems;
    case Book::Akupunktur: return AkupunkturQentoItems;
    case Book::Fertigarzneien: return FertigarzneiQentoItems;
    }
    return {};
}

QString BookRepository::IndexFileName(Book book)
{
    const char *name = QMetaEnum::fromType<Book>().valueToKey(int(book));
    return name == nullptr ? QString() : QLatin1String(name) + QLatin1String(".json");
}

std::vector<QentoItem> BookRepository::GetBookItems(Book book, const EntryReader &readEntry)
{
    const QString fileName = IndexFileName(book);
    auto items = BookIndexReader::Read(readEntry(fileName), fileName);
    // Stable, so entries of equal Reihenfolge keep the order of their index file.
    std::stable_sort(items.begin(), items.end(), [](const QentoItem &a, const QentoItem &b) {
        return a.Reihenfolge < b.Reihenfolge;
    });
    return items;
}
