#include "TypeCache.h"

#include <QObject>

namespace JSONSerialization::Cache {

const CacheItem &TypeCache::ItemFor(const QObject &object)
{
    return ItemFor(TypeInfo::FromObject(object));
}

const CacheItem &TypeCache::ItemFor(const TypeInfo &classType)
{
    const QMetaObject *metaObject = classType.MetaObject();
    if (const CacheItem *known = byClass.value(metaObject)) {
        return *known;
    }
    const CacheItem &item = FindOrBuild(classType);
    byClass.insert(metaObject, &item);
    return item;
}

void TypeCache::AddKnownClass(const TypeInfo &type)
{
    if (!type.IsNil()) {
        FindOrBuild(type);
    }
}

const CacheItem *TypeCache::Find(const QString &fullName) const
{
    const auto found = items.find(fullName);
    return found == items.end() ? nullptr : found->second.get();
}

const CacheItem &TypeCache::FindOrBuild(const TypeInfo &type)
{
    QString key = type.FullName();
    auto found = items.find(key);
    if (found == items.end()) {
        auto item = std::make_unique<CacheItem>(key);
        item->AddClass(type);
        found = items.emplace(std::move(key), std::move(item)).first;
    }
    return *found->second;
}

} // namespace JSONSerialization::Cache
