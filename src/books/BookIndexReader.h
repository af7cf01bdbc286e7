#pragma once

#include "QentoItem.h"

class BookSearchIndex;

#include <QByteArray>
#include <stdexcept>
#include <vector>

// Raised when an index file is missing or is not a JSON array of objects.
class BookIndexError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Turns the text of one index file into its entries, in file order. The eleven known keys of
// each object fill the entry; other keys are skipped, missing ones leave the field's default.
class BookIndexReader
{
public:
    // Takes the text by value: it is parsed in place. Each entry's search text also goes to
    // searchIndex, straight from the UTF-8 text. Throws BookIndexError naming fileName.
    static std::vector<QentoItem> Read(QByteArray json, const QString &fileName,
                                       BookSearchIndex &searchIndex);
};
