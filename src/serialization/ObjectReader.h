#pragma once

#include "ReadingContext.h"

#include <QString>

class QObject;

namespace JSONSerialization {

class PropertyInfo;
class TypeInfo;

namespace Cache {
class CacheItem;
class PropertyDescriptor;
class TypeCache;
} // namespace Cache

// One DeSerialize call: fills an object from a document, a JSONNode tree or a ParsedDocument,
// creating the nested objects it names.
template <typename Node> class ObjectReader
{
public:
    ObjectReader(Cache::TypeCache &typeCache, bool throwIfMissingProperty, QStringView rootName,
                 std::optional<QStringConverter::Encoding> encoding);

    // The object from the document's first node, which must be named rootName.
    void ReadRoot(QObject *object, const QString &rootName, const Node &node);

private:
    void ReadClass(QObject *object, const Node &member);
    // The same for an object known to be of the item's class.
    void ReadClass(QObject &object, const Cache::CacheItem &item, const Node &member);
    void ReadMember(QObject &object, const Cache::CacheItem &item,
                    const Cache::PropertyDescriptor &descriptor, const Node &member);
    void ReadObject(QObject &object, const PropertyInfo &property, bool polymorphic,
                    const QString &className, const Node &member);
    void ReadArray(QObject &object, const PropertyInfo &property,
                   const Cache::PropertyDescriptor &descriptor, const Node &member);
    // The class of an object to create for a member: the declared class, or the known class
    // that the member's "ClassType" names.
    const Cache::CacheItem &ClassToCreate(const TypeInfo &declaredType, bool polymorphic,
                                          const Node &member, const QString &className,
                                          const QString &propertyName);

    Cache::TypeCache &cache;
    bool throwIfMissing;
    ReadingContext context;
};

} // namespace JSONSerialization
