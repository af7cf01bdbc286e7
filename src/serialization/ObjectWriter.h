#pragma once

#include "GraphPath.h"

class QObject;

namespace JSONSerialization {

class DocumentSink;
class PropertyInfo;

namespace Cache {
class CacheItem;
class PropertyDescriptor;
class TypeCache;
} // namespace Cache

// One walk of Serialize through an object graph, sending each object's members to a sink.
class ObjectWriter
{
public:
    // The name must outlive the writer.
    ObjectWriter(Cache::TypeCache &typeCache, const QString &rootName, DocumentSink &documentSink);

    // The document: one member, named by the root name, holding the object's members.
    void WriteDocument(const QObject *object);

private:
    // The object's members as the current member's value; with class info, a "ClassType"
    // member first.
    void WriteClass(const QObject *object, bool withClassInfo);
    void WriteMember(const QObject &object, const Cache::CacheItem &item,
                     const Cache::PropertyDescriptor &descriptor);
    void WriteArray(const QObject &object, const PropertyInfo &property,
                    const Cache::PropertyDescriptor &descriptor);

    Cache::TypeCache &cache;
    const QString &root;
    DocumentSink &sink;
    GraphPath path;
};

} // namespace JSONSerialization
