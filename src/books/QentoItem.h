#pragma once

#include <QUtf8StringView>

// One entry of a book's table of contents, as its index file describes it. Its texts are UTF-8
// views of the index file the repository keeps for its own lifetime, which in the program is
// the process's; the tree converts only the captions it shows.
struct QentoItem
{
    qint64 Docid = 0;     // names the entry's page: Docid followed by "_de.html"
    qint64 Id = 0;        // unique within the book; children point to it
    qint64 ParentId = -1; // -1 for a top-level entry
    double Reihenfolge = 0;
    QUtf8StringView NameDe;
    QUtf8StringView NameEn;
    QUtf8StringView NameEs;
    QUtf8StringView NamePinyin;
    QUtf8StringView NameChin;
    quint32 TextColor = 0; // &hTTRRGGBB, TT being the transparency (0 = opaque)
    QUtf8StringView Index; // the search text
};
