#pragma once

#include "JSONNode.h"
#include "SerializationExport.h"

#include <QString>
#include <QStringConverter>
#include <memory>
#include <optional>

class QObject;

namespace JSONSerialization {

class ParsedDocument;
class TypeInfo;

namespace Cache {
class TypeCache;
} // namespace Cache

// Writes QObjects as JSON text or JSON node trees through their Q_PROPERTYs, steered by
// serialization attributes declared with Q_CLASSINFO, and reads such documents back into
// objects. Each class is analysed once per serializer; reuse one serializer for many documents.
// Not for use from two threads at once.
class ORLENTA_SERIALIZATION_EXPORT JSONSerializer
{
public:
    JSONSerializer();
    ~JSONSerializer();
    JSONSerializer(JSONSerializer &&other) noexcept;
    JSONSerializer &operator=(JSONSerializer &&other) noexcept;
    JSONSerializer(const JSONSerializer &) = delete;
    JSONSerializer &operator=(const JSONSerializer &) = delete;

    // The top node (no name) with one child named rootName that holds the object's members.
    // Throws std::invalid_argument for a nil object (also inside an array of objects) and
    // SerializationException for a class without a constructor that takes no arguments, and
    // for an object graph with a cycle or nested too deeply.
    JSONNode Serialize(const QObject *object, const QString &rootName);
    // Serialize(object, rootName).ToString(format), the same text and the same errors, written
    // straight from the objects without the node tree between: faster, and without the tree's
    // memory.
    QByteArray SerializeToJson(const QObject *object, const QString &rootName,
                               JSONNode::Format format = JSONNode::Format::Compact);
    // Fills an existing object from a document as Serialize writes it; the first child of node
    // must be named rootName, ignoring case (error 1003). Members are found by name, ignoring
    // case; a missing one leaves its property as it is (error 1002 when required), members of
    // no property are ignored. Lists are appended to. A nested object is created through its
    // constructor without arguments, made a QObject child of the object that holds it and
    // stored; the object the property held before is neither reused nor deleted.
    // Throws SerializationException (1001 to 1003, 1015 to 1018), std::invalid_argument for a
    // nil object, a node without children, a "ClassType" class that does not fit its property,
    // a malformed date text, a 64-bit integer text that is no decimal integer within 64 bits
    // and a number that an enumeration cannot hold (TypeInfo::HoldsEnumValue), and
    // std::out_of_range for a nested class without a constructor that takes no arguments.
    // Properties read before a failure keep their values.
    void DeSerialize(QObject *object, const QString &rootName, const JSONNode &node);
    // The same, and every text stored into a QString property or list element, at every
    // depth, is the node's text as UTF-8 bytes decoded as encoding (texts read as numbers,
    // dates, colours or "ClassType" are not).
    void DeSerialize(QObject *object, const QString &rootName, const JSONNode &node,
                     QStringConverter::Encoding encoding);
    // DeSerialize(object, rootName, JSONNode::Parse(json)) and its encoding form, with the same
    // result and the same errors (JSONParseException before anything is read), without building
    // a JSONNode tree: faster, and with a fraction of the tree's memory, which the serializer
    // keeps for the next text until it is destroyed.
    void DeSerializeFromJson(QObject *object, const QString &rootName, QByteArrayView json);
    void DeSerializeFromJson(QObject *object, const QString &rootName, QByteArrayView json,
                             QStringConverter::Encoding encoding);
    // Registers a class before any object of it is met (readers find polymorphic classes only
    // among known ones). A nil type or a class already known changes nothing.
    void AddKnownClass(const TypeInfo &type);

    // When reading, a member the document lacks is an error for every property, not only for
    // those marked "SerializeRequired".
    bool ThrowIfMissingProperty() const { return throwIfMissingProperty; }
    void SetThrowIfMissingProperty(bool value) { throwIfMissingProperty = value; }

private:
    void ReadText(QObject *object, const QString &rootName, QByteArrayView json,
                  std::optional<QStringConverter::Encoding> encoding);

    std::unique_ptr<Cache::TypeCache> cache;
    // The memory of the largest text read, kept for the next.
    std::unique_ptr<ParsedDocument> spareDocument;
    bool throwIfMissingProperty = false;
};

} // namespace JSONSerialization
