#pragma once

#include "GlobalModule.h"

#include <QString>
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

// What the program knows of each book besides its entries: every place that needs a book's
// name, file, caption, picture or shortcut reads it here.
// One of the table's texts, all ASCII, as a QString.
inline QString BookText(std::string_view ascii)
{
    return QString::fromLatin1(ascii.data(), qsizetype(ascii.size()));
}

struct BookDescription
{
    GlobalModule::Book book;
    std::string_view indexFile; // in the archive
    std::string_view caption;   // on the toolbar
    std::string_view picture;   // the toolbar picture's resource name, without scale suffix
    std::string_view shortcut;  // the key sequence that chooses it

    QString IndexFileName() const { return BookText(indexFile); }
};

namespace BookTable {

// The books as the toolbar shows them, left to right.
inline constexpr std::array<BookDescription, 4> Books{{
    {GlobalModule::Book::Arzneimittel, "Arzneimittel.json", "Arzneimittel", "ArzneimittelImage",
     "Ctrl+1"},
    {GlobalModule::Book::Rezepturen, "Rezepturen.json", "Rezepturen", "RezepturenImage", "Ctrl+2"},
    {GlobalModule::Book::Fertigarzneien, "Fertigarzneien.json", "Fertigarzneien",
     "FertigarzneienImage", "Ctrl+3"},
    {GlobalModule::Book::Akupunktur, "Akupunktur.json", "Akupunktur", "AkupunkturImage", "Ctrl+4"},
}};

// The book's row in Books; nullopt for a value that names no book.
constexpr std::optional<std::size_t> PositionOf(GlobalModule::Book book)
{
    for (std::size_t position = 0; position < Books.size(); ++position) {
        if (Books[position].book == book) {
            return position;
        }
    }
    return std::nullopt;
}

} // namespace BookTable
