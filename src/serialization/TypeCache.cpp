#include "TypeCache.h"

#include <QObject>

namespace JSONSerialization::Cache {

const CacheItem &TypeCache::ItemFor(const QObject &object)
{
    const QMetaObject *metaObject = object.metaObject();
    if (const CacheItem *known = byClass.value(metaObject)) {
        return *known;
    }
    const QString key = TypeInfo::FromObject(object).FullName();
    auto found = items.find(key);
    if (found == items.end()) {
        auto item = std::make_unique<CacheItem>(key);
        item->AddClass(object);
        found = items.emplace(key, std::move(item)).first;
    }
    byClass.insert(metaObject, found->second.get());
    return *found->second;
}

void TypeCache::AddKnownClass(const TypeInfo &type)
{
    if (type.IsNil()) {
        return;
    }
    const QString key = type.FullName();
    if (items.contains(key)) {
        return;
    }
    auto item = std::make_unique<CacheItem>(key);
    item->AddClass(type);
    items.emplace(key, std::move(item));
}

const CacheItem *TypeCache::Find(const QString &fullName) const
{
    const auto found = items.find(fullName);
    return found == items.end() ? nullptr : found->second.get();
}

} // namespace JSONSerialization::Cache
