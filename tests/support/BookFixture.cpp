/*
 * Turns short lists of entries into the JSON of a book index, and turns a tree model back into one
 * line of text, so that a test can compare a whole tree with a string.
 */
#include "BookFixture.h"

#include <QStringList>

namespace BookFixture {

QByteArray IndexJson(const QList<Entry> &entries, const char *color)
{
    QStringList objects;
    for (const Entry &entry : entries) {
        // The id fills both %1 markers, as arg() replaces every place of the lowest number left:
        // entry {11, 1, 2, ...} gives Docid 11, Id 11, ParentId 1 and Reihenfolge 2.
        objects << QStringLiteral(R"({"Docid": %1, "Id": %1, "ParentId": %2, "NameDe": "%3",
            "NameEn": "", "NameEs": "", "NamePinyin": "", "NameChin": "", "Reihenfolge": %4,
            "TextColor": "%5", "Index": "%6"})")
                       .arg(entry.id)
                       .arg(entry.parentId)
                       .arg(QString::fromUtf8(entry.name))
                       .arg(entry.reihenfolge)
                       .arg(QLatin1String(color))
                       .arg(QString::fromUtf8(entry.index));
    }
    return "[" + objects.join(QLatin1Char(',')).toUtf8() + "]";
}

QString Render(const QAbstractItemModel &model, const QModelIndex &parent)
{
    QStringList parts;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        QString part = index.data().toString();
        // A leaf gets no brackets, and an empty model gives an empty string.
        if (model.rowCount(index) > 0) {
            part += QLatin1Char('(') + Render(model, index) + QLatin1Char(')');
        }
        parts << part;
    }
    return parts.join(QLatin1Char(' '));
}

} // namespace BookFixture
