#pragma once

#include <QAbstractItemModel>
#include <QByteArray>
#include <QList>
#include <QString>

// Small books written by the tests themselves.
namespace BookFixture {

struct Entry
{
    qint64 id; // also the Docid
    qint64 parentId;
    double reihenfolge;
    const char *name;
    const char *index;
};

// An index file holding entries, all in the caption colour color.
QByteArray IndexJson(const QList<Entry> &entries, const char *color = "Black");

// The tree as text: "name(children) name", children in their rows' order.
QString Render(const QAbstractItemModel &model, const QModelIndex &parent = {});

} // namespace BookFixture

Q_DECLARE_METATYPE(QList<BookFixture::Entry>)
