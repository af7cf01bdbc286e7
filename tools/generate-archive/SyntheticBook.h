#pragma once

#include "TextFactory.h"

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <vector>

// One book of the synthetic archive: a chapter tree of entries plus its index file.
class SyntheticBook
{
public:
    struct Entry
    {
        qint64 docid = 0;
        qint64 id = 0;
        qint64 parentId = -1;
        double order = 0.0; // "Reihenfolge" among siblings
        QByteArray textColor;
        EntryNames names;
        QByteArray index;
    };

    static constexpr int bookCount = 4;
    static constexpr std::size_t minEntries = 3;       // the shallowest leaves sit at depth 3
    static constexpr std::size_t maxEntries = 999'999; // keeps Docids of neighbouring books apart

    // number: 0..3; the same number, size and seed always give the same book.
    SyntheticBook(int number, std::size_t entryCount, std::uint64_t seed, const TextFactory &text);

    BookKind Kind() const { return kind; }
    QString IndexFileName() const;
    // Indexed by entry number: Entries()[i].docid == Docid(number, i).
    const std::vector<Entry> &Entries() const { return entries; }
    // The index file: a JSON array in shuffled order, so readers have to sort by themselves.
    QByteArray IndexJson() const;

    // Pages of all books share one namespace, so Docids are unique across the archive.
    static qint64 Docid(int number, std::size_t entry);

private:
    int bookNumber;
    BookKind kind;
    std::vector<Entry> entries;
    std::vector<std::size_t> fileOrder;
};
