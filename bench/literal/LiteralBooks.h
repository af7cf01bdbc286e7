#pragma once

#include "GlobalModule.h"
#include "QentoItem.h"

#include <QByteArray>
#include <QString>
#include <vector>

// Word-for-word versions of the reader's original algorithms, kept only to measure against.

// Opens the archive, compares every entry name in directory order, extracts, closes.
QByteArray LiteralGetFile(const QString &archivePath, QStringView name);

// GetFile, a document parse of the whole text, field-by-field conversion, sort by a
// three-way comparison function.
std::vector<QentoItem> LiteralGetBookItems(const QString &archivePath, GlobalModule::Book book);
