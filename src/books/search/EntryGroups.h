#pragma once

#include "QentoItem.h"

#include <QHash>
#include <span>
#include <vector>

// Entries grouped by one of their number fields (Id or ParentId), each group in list order,
// all groups side by side in one array, so that a look-up costs one hash probe.
class EntryGroups
{
public:
    EntryGroups(std::span<const QentoItem *const> entries, qint64 QentoItem::*key);

    std::span<const QentoItem *const> Of(qint64 value) const;

private:
    QHash<qint64, int> groupOfValue;
    std::vector<int> groupStart; // one past the last group closes it
    std::vector<const QentoItem *> grouped;
};
