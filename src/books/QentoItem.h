#pragma once

#include <QString>

// One entry of a book's table of contents, as its index file describes it.
struct QentoItem
{
    qint64 Docid = 0;     // names the entry's page: Docid followed by "_de.html"
    qint64 Id = 0;        // unique within the book; children point to it
    qint64 ParentId = -1; // -1 for a top-level entry
    double Reihenfolge = 0;
    QString NameDe;
    QString NameEn;
    QString NameEs;
    QString NamePinyin;
    QString NameChin;
    quint32 TextColor = 0; // &hTTRRGGBB, TT being the transparency (0 = opaque)
    QString Index;         // the search text
};
