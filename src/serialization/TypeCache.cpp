/*
 * Finds the description of a class in three steps, from cheap to costly: the class met last, the
 * hash by meta-object, the map by full name. Only a miss in the map builds a new item. The map
 * owns its items through pointers, so references handed out survive its growth.
 */
#include "TypeCache.h"

#include <QObject>

namespace JSONSerialization::Cache {

const CacheItem &TypeCache::ItemFor(const QObject &object)
{
    if (lastItem != nullptr && object.metaObject() == lastClass) {
        return *lastItem;
    }
    return ItemFor(TypeInfo::FromObject(object));
}

const CacheItem &TypeCache::ItemFor(const TypeInfo &classType)
{
    const QMetaObject *metaObject = classType.MetaObject();
    if (lastItem == nullptr || metaObject != lastClass) {
        const CacheItem *item = byClass.value(metaObject);
        if (item == nullptr) {
            // A class registered through AddKnownClass is found here by name and only now gets its
            // meta-object entry.
            item = &FindOrBuild(classType);
            byClass.insert(metaObject, item);
        }
        lastClass = metaObject;
        lastItem = item;
    }
    return *lastItem;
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
        // Stored only after AddClass returns, so an exception leaves no half-built item behind.
        item->AddClass(type);
        found = items.emplace(std::move(key), std::move(item)).first;
    }
    return *found->second;
}

} // namespace JSONSerialization::Cache
