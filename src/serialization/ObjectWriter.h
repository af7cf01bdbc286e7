#pragma once

#include "GraphPath.h"

class QObject;
class QVariant;

namespace JSONSerialization {

class JSONNode;
class PropertyInfo;

namespace Cache {
class PropertyDescriptor;
class TypeCache;
} // namespace Cache

// One walk of Serialize through an object graph, writing each object's members into a node.
class ObjectWriter
{
public:
    ObjectWriter(Cache::TypeCache &typeCache, QStringView rootName);

    // The object's members into target; with class info, a "ClassType" member first.
    void WriteClass(const QObject *object, JSONNode &target, bool withClassInfo);

private:
    void WriteMember(const QObject &object, const PropertyInfo &property,
                     const Cache::PropertyDescriptor &descriptor, JSONNode &member);
    void WriteArray(const QObject &object, const PropertyInfo &property,
                    const Cache::PropertyDescriptor &descriptor, JSONNode &member);

    Cache::TypeCache &cache;
    GraphPath path;
};

} // namespace JSONSerialization
