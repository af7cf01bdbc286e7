#pragma once

#include "SerializationExport.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <variant>
#include <vector>

namespace JSONSerialization {

// One node of a JSON document: a name (the member name inside an object, empty elsewhere) and
// either a scalar value, ordered children or nothing (null). Children of an object keep the
// order in which they were appended, and several of them may share one name; the document
// format depends on both.
class ORLENTA_SERIALIZATION_EXPORT JSONNode
{
public:
    enum class Kind
    {
        Null,
        String,
        Integer,
        Double,
        Boolean,
        Object,
        Array
    };
    enum class Format
    {
        Compact,
        Indented
    };

    JSONNode() = default;
    explicit JSONNode(QString nodeName);
    ~JSONNode();
    JSONNode(JSONNode &&other) noexcept = default;
    JSONNode &operator=(JSONNode &&other) noexcept = default;
    JSONNode(const JSONNode &) = delete;
    JSONNode &operator=(const JSONNode &) = delete;

    // The top node of a UTF-8 JSON text; throws JSONParseException for a malformed one. Nesting
    // depth is bounded by memory, not by the call stack.
    static JSONNode Parse(QByteArrayView json);
    // UTF-8 JSON text. A null node is written as null, a non-finite double as null too.
    QByteArray ToString(Format format = Format::Compact) const;

    const QString &Name() const { return name; }
    Kind Type() const { return kind; }

    // Turns a null or scalar node into an object and appends the child. Children live inside
    // their parent, so the returned reference stays valid until the next child is appended to
    // this node: fill a child before appending its next sibling.
    JSONNode &AppendNode(JSONNode child);
    JSONNode &AppendNode(QString childName);
    // Room for that many children without moving them again.
    void ReserveChildren(qsizetype count);
    // An empty object or array, e.g. for "{}" and "[]"; appended children become its members
    // or elements.
    void MakeObject();
    void MakeArray();

    qsizetype ChildCount() const { return qsizetype(children.size()); }
    // nullptr when out of range.
    const JSONNode *Child(qsizetype index) const;
    // The first child with that name; nullptr when there is none.
    const JSONNode *Child(QStringView childName,
                          Qt::CaseSensitivity sensitivity = Qt::CaseSensitive) const;
    // The position of the first child with that name at or after from, wrapping around to the
    // start; -1 when there is none. A reader that starts each search after the member it found
    // last compares once per member of a document in written order.
    qsizetype IndexOf(QStringView childName, qsizetype from,
                      Qt::CaseSensitivity sensitivity = Qt::CaseSensitive) const;

    void SetStringValue(QString value);
    void SetIntegerValue(qint64 value);
    void SetDoubleValue(double value);
    void SetBooleanValue(bool value);

    // Each accessor converts from the other scalar kinds; containers and null give the empty
    // text, 0 or false.
    QString StringValue() const;
    qint64 IntegerValue() const;
    double DoubleValue() const;
    bool BooleanValue() const;

private:
    // Grows the tree of a parsed text.
    friend class JSONTreeBuilder;

    // A text parsed from JSON stays in its UTF-8 bytes (the QByteArray) until it is asked for:
    // written out again, it needs no encoding.
    using Scalar = std::variant<std::monostate, QString, qint64, double, bool, QByteArray>;
    void Assign(Kind newKind, Scalar newValue);
    // The text of the tree under this node, with the writer of the format.
    template <typename Writer> void WriteTree(Writer &writer) const;

    QString name;
    Kind kind = Kind::Null;
    Scalar value;
    std::vector<JSONNode> children;
};

} // namespace JSONSerialization
