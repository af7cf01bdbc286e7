#pragma once

#include "GlobalModule.h"

#include <QByteArray>
#include <QString>
#include <vector>

// Word-for-word versions of the reader's original algorithms, kept only to measure against.

// The entry as the original holds it: every text a string of its own.
struct LiteralQentoItem
{
    qint64 Docid = 0;
    qint64 Id = 0;
    qint64 ParentId = -1;
    double Reihenfolge = 0;
    QString NameDe;
    QString NameEn;
    QString NameEs;
    QString NamePinyin;
    QString NameChin;
    quint32 TextColor = 0;
    QString Index;
};

// Opens the archive, compares every entry name in directory order, extracts, closes.
QByteArray LiteralGetFile(const QString &archivePath, QStringView name);

// GetFile, a document parse of the whole text, field-by-field conversion, sort by a
// three-way comparison function.
std::vector<LiteralQentoItem> LiteralGetBookItems(const QString &archivePath,
                                                  GlobalModule::Book book);
