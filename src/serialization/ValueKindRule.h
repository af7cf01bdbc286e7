#pragma once

#include "orlenta/serialization/TypeInfo.h"

#include <QMetaSequence>
#include <type_traits>

class QObject;

namespace JSONSerialization {

class DocumentSink;
class JSONNode;
class ParsedNode;
class PropertyAccess;
class ReadingContext;

// How the values of one kind go into a document and come back out of one, on a property and on a
// list element alike. The writer and the reader take both directions from the same entry, so a
// kind cannot be written one way and read another. Values pass in their own C++ type through the
// meta-object system's typed property and container calls, never through a QVariant.
class ValueKindRule
{
public:
    // The rule of a value type or an enumeration; nullptr for arrays, classes and other types.
    static const ValueKindRule *For(const TypeInfo &type);

    // Reading from one kind of node: a JSONNode tree or a ParsedDocument. Both throw
    // std::invalid_argument for a text the kind cannot read and for a number an enumeration
    // cannot hold.
    template <typename Node> struct Reading
    {
        void (*ReadProperty)(QObject &object, const PropertyAccess &access, const TypeInfo &type,
                             const Node &node, ReadingContext &context);
        void (*AppendElement)(const QMetaSequence &list, void *container, const TypeInfo &type,
                              const Node &node, ReadingContext &context);
    };

    template <typename Node> const Reading<Node> &From() const
    {
        if constexpr (std::is_same_v<Node, JSONNode>) {
            return fromTree;
        } else {
            return fromText;
        }
    }

    void (*WriteProperty)(const QObject &object, const PropertyAccess &access, const TypeInfo &type,
                          DocumentSink &sink);
    void (*WriteElement)(const QMetaSequence &list, const void *container, qsizetype index,
                         const TypeInfo &type, DocumentSink &sink);
    Reading<JSONNode> fromTree;
    Reading<ParsedNode> fromText;
};

} // namespace JSONSerialization
