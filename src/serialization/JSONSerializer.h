#pragma once

#include "JSONNode.h"
#include "TypeCache.h"

#include <QString>

class QObject;
class QVariant;

namespace JSONSerialization {

class GraphPath;
class PropertyInfo;
class TypeInfo;

// Writes QObjects as JSON node trees through their Q_PROPERTYs, steered by serialization
// attributes declared with Q_CLASSINFO. Each class is analysed once per serializer; reuse one
// serializer for many documents. Not for use from two threads at once.
class JSONSerializer
{
public:
    // The top node (no name) with one child named rootName that holds the object's members.
    // Throws std::invalid_argument for a nil object (also inside an array of objects) and
    // SerializationException for a class without a constructor that takes no arguments, and
    // for an object graph with a cycle or nested too deeply.
    JSONNode Serialize(const QObject *object, const QString &rootName);
    // Registers a class before any object of it is met (readers find polymorphic classes only
    // among known ones). A nil type or a class already known changes nothing.
    void AddKnownClass(const TypeInfo &type);

    // When reading, a member the document lacks is an error for every property, not only for
    // those marked "SerializeRequired".
    bool ThrowIfMissingProperty() const { return throwIfMissingProperty; }
    void SetThrowIfMissingProperty(bool value) { throwIfMissingProperty = value; }

private:
    void SerializeClass(const QObject *object, JSONNode &target, bool withClassInfo,
                        GraphPath &path);
    void SerializeMember(const QObject &object, const PropertyInfo &property,
                         const Cache::PropertyDescriptor &descriptor, JSONNode &member,
                         GraphPath &path);
    void SerializeArray(JSONNode &member, const QVariant &array, const PropertyInfo &property,
                        const QString &elementName, bool polymorphic, GraphPath &path);

    Cache::TypeCache cache;
    bool throwIfMissingProperty = false;
};

} // namespace JSONSerialization
