#pragma once

#include "CacheItem.h"

#include <QHash>
#include <QString>
#include <memory>
#include <unordered_map>

class QObject;
struct QMetaObject;

namespace JSONSerialization::Cache {

// The class descriptions one serializer has met, by full type name. Items are added on first
// use or by AddKnownClass and never replaced or removed.
class TypeCache
{
public:
    // The item of the object's run-time class, built and stored on first use (also for a
    // class that is not serializable, so it fails again without a second analysis).
    const CacheItem &ItemFor(const QObject &object);
    // The same for a class met by its declared type, such as a nested object's or an array
    // element's class that the reader must create.
    const CacheItem &ItemFor(const TypeInfo &classType);
    // Registers a class before any object of it is met; a nil type or a class already
    // present leaves the cache as it is.
    void AddKnownClass(const TypeInfo &type);

    const CacheItem *Find(const QString &fullName) const;

private:
    // The item stored under the type's full name, built and stored when it is missing.
    const CacheItem &FindOrBuild(const TypeInfo &type);

    std::unordered_map<QString, std::unique_ptr<const CacheItem>> items;
    // The same items by meta-object, so that a known class is found without building its name.
    QHash<const QMetaObject *, const CacheItem *> byClass;
    // The class met last: objects of one class tend to come in a row, as in a list.
    const QMetaObject *lastClass = nullptr;
    const CacheItem *lastItem = nullptr;
};

} // namespace JSONSerialization::Cache
