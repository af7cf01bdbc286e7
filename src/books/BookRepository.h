#pragma once

#include "BookIndexReader.h"
#include "BookSearchIndex.h"
#include "GlobalModule.h"
#include "QentoItem.h"

#include <array>
#include <functional>
#include <mutex>
#include <span>
#include <vector>

class BookTreeModel;

// The four books, each a list of entries sorted by Reihenfolge, loaded once and never changed,
// so references to the entries stay valid for the repository's lifetime.
class BookRepository
{
public:
    using EntryReader = std::function<QByteArray(QStringView)>;

    // Loads all four books through GlobalModule::GetFile. Throws BookIndexError when an index
    // file is missing or broken.
    BookRepository();
    // The same, reading the index files with readEntry. The books load in parallel, each on a
    // thread of its own, so readEntry is called from several threads at once.
    explicit BookRepository(const EntryReader &readEntry);

    // The book's entries in ascending Reihenfolge; empty for a value that names no book.
    std::span<const QentoItem> Items(GlobalModule::Book book) const;

    // Fills tree with the whole book: roots and every node's children in ascending
    // Reihenfolge. The view shows it fully expanded.
    void LoadBook(BookTreeModel &tree, GlobalModule::Book book) const;
    // Fills tree with the entries whose search text contains every word of searchText, each
    // with its ancestors: matches in ascending Reihenfolge, each followed by those of its
    // ancestors not yet shown, nearest first. An empty searchText gives an empty tree.
    void LoadFilteredBook(BookTreeModel &tree, GlobalModule::Book book,
                          const QString &searchText) const;

    // Whether text contains every blank-separated word of searchText, letter case ignored;
    // false when either is empty.
    static bool ContainsAll(QStringView text, QStringView searchText);

    static QString IndexFileName(GlobalModule::Book book);
    static constexpr std::array AllBooks = {
        GlobalModule::Book::Arzneimittel, GlobalModule::Book::Rezepturen,
        GlobalModule::Book::Akupunktur, GlobalModule::Book::Fertigarzneien};

private:
    using LoadedBooks = std::array<BookEntries, AllBooks.size()>;

    explicit BookRepository(LoadedBooks books);
    // The four books in the order of AllBooks; throws the error of the first that failed.
    static LoadedBooks LoadBooks(const EntryReader &readEntry);
    static BookEntries GetBookItems(GlobalModule::Book book, const EntryReader &readEntry);
    const BookSearchIndex &SearchIndex(GlobalModule::Book book) const;

    // Lowered search texts, one per book in the order of AllBooks, each made on the book's
    // first search: the start need not wait for texts that only a search reads.
    mutable std::array<std::once_flag, AllBooks.size()> searchIndexBuilt;
    mutable std::array<BookSearchIndex, AllBooks.size()> searchIndexes;
    // The buffers the entries' texts live in, one per book in the order of AllBooks.
    std::array<QByteArray, AllBooks.size()> entryTexts;
    std::vector<QentoItem> ArzneiQentoItems;
    std::vector<QentoItem> RezepturenQentoItems;
    std::vector<QentoItem> AkupunkturQentoItems;
    std::vector<QentoItem> FertigarzneiQentoItems;
};
