#pragma once

#include "ReadingContext.h"

#include <QString>

class QObject;

namespace JSONSerialization {

class JSONNode;
class PropertyInfo;
class TypeInfo;

namespace Cache {
class CacheItem;
class PropertyDescriptor;
class TypeCache;
} // namespace Cache

// One DeSerialize call: fills an object from a document's node tree, creating the nested
// objects it names.
class ObjectReader
{
public:
    ObjectReader(Cache::TypeCache &typeCache, bool throwIfMissingProperty, QStringView rootName,
                 std::optional<QStringConverter::Encoding> encoding);

    // The object from the document's first node, which must be named rootName.
    void ReadRoot(QObject *object, const QString &rootName, const JSONNode &node);

private:
    void ReadClass(QObject *object, const JSONNode &member);
    void ReadMember(QObject &object, const PropertyInfo &property,
                    const Cache::PropertyDescriptor &descriptor, const QString &className,
                    const JSONNode &member);
    void ReadObject(QObject &object, const PropertyInfo &property, bool polymorphic,
                    const QString &className, const JSONNode &member);
    void ReadArray(QObject &object, const PropertyInfo &property,
                   const Cache::PropertyDescriptor &descriptor, const JSONNode &member);
    // The class of an object to create for a member: the declared class, or the known class
    // that the member's "ClassType" names.
    const Cache::CacheItem &ClassToCreate(const TypeInfo &declaredType, bool polymorphic,
                                          const JSONNode &member, const QString &className,
                                          const QString &propertyName);

    Cache::TypeCache &cache;
    bool throwIfMissing;
    ReadingContext context;
};

} // namespace JSONSerialization
