#pragma once

#include "SyntheticBook.h"

#include <QByteArray>
#include <cstddef>
#include <span>

class RandomSource;
class TextFactory;

// Writes the HTML page of one entry: German prose with the reader's placeholders for the
// UIkit assets and a few docid:// links to entries of any book.
class PageBuilder
{
public:
    PageBuilder(const TextFactory &text, std::span<const SyntheticBook> books);

    QByteArray Build(std::size_t book, std::size_t entry, RandomSource &random) const;

private:
    QByteArray Link(std::size_t fromBook, qint64 ownDocid, RandomSource &random) const;
    // 2 to 4 sentences, then lastSentence if it is not empty.
    QByteArray Paragraph(const QByteArray &lastSentence, RandomSource &random) const;
    QByteArray List(RandomSource &random) const;

    const TextFactory &textFactory;
    std::span<const SyntheticBook> allBooks;
};
