#pragma once

#include "QentoItem.h"

#include <QByteArray>
#include <QString>
#include <stdexcept>
#include <vector>

// Raised when an index file is missing or is not a JSON array of objects.
class BookIndexError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// One book as its index file describes it: the entries in ascending Reihenfolge, with the
// buffer their texts live in.
struct BookEntries
{
    // Entries of equal Reihenfolge keep the order of the index file.
    std::vector<QentoItem> items;
    // The index file, parsed in place: every text of items is a view of the place where the
    // parser left it, unescaped. Nothing is copied or decoded per text, so this buffer must
    // outlive the items and every copy of them. The repository keeps it for its own lifetime,
    // which in the program is the process's.
    QByteArray texts;
};

// Turns the text of one index file into its book. The eleven known keys of each object fill
// the entry; other keys are skipped, missing ones leave the field's default.
class BookIndexReader
{
public:
    // Takes the text by value: it is parsed in place. Throws BookIndexError naming fileName.
    static BookEntries Read(QByteArray json, const QString &fileName);
};
