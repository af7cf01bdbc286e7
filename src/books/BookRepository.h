#pragma once

#include "GlobalModule.h"
#include "QentoItem.h"

#include <array>
#include <functional>
#include <span>
#include <vector>

// The four books, each a list of entries sorted by Reihenfolge, loaded once and never changed,
// so references to the entries stay valid for the repository's lifetime.
class BookRepository
{
public:
    using EntryReader = std::function<QByteArray(QStringView)>;

    // Loads all four books through GlobalModule::GetFile. Throws BookIndexError when an index
    // file is missing or broken.
    BookRepository();
    // The same, reading the index files with readEntry.
    explicit BookRepository(const EntryReader &readEntry);

    // The book's entries in ascending Reihenfolge; empty for a value that names no book.
    std::span<const QentoItem> Items(GlobalModule::Book book) const;

    static QString IndexFileName(GlobalModule::Book book);
    static constexpr std::array AllBooks = {
        GlobalModule::Book::Arzneimittel, GlobalModule::Book::Rezepturen,
        GlobalModule::Book::Akupunktur, GlobalModule::Book::Fertigarzneien};

private:
    static std::vector<QentoItem> GetBookItems(GlobalModule::Book book,
                                               const EntryReader &readEntry);

    std::vector<QentoItem> ArzneiQentoItems;
    std::vector<QentoItem> RezepturenQentoItems;
    std::vector<QentoItem> AkupunkturQentoItems;
    std::vector<QentoItem> FertigarzneiQentoItems;
};
