#pragma once

#include "orlenta/serialization/TypeInfo.h"

#include <QMetaProperty>
#include <QMetaSequence>

class QObject;

namespace JSONSerialization {

class JSONNode;
class ReadingContext;

// How the values of one kind go into a node and come back out of one, on a property and on a
// list element alike. The writer and the reader take both directions from the same entry, so a
// kind cannot be written one way and read another. Values pass in their own C++ type through the
// meta-object system's typed property and container calls, never through a QVariant.
class ValueKindRule
{
public:
    // The rule of a value type or an enumeration; nullptr for arrays, classes and other types.
    static const ValueKindRule *For(const TypeInfo &type);

    void (*WriteProperty)(const QObject &object, const QMetaProperty &property,
                          const TypeInfo &type, JSONNode &node);
    void (*WriteElement)(const QMetaSequence &list, const void *container, qsizetype index,
                         const TypeInfo &type, JSONNode &node);
    // Throws std::invalid_argument for a text the kind cannot read and for a number an
    // enumeration cannot hold.
    void (*ReadProperty)(QObject &object, const QMetaProperty &property, const TypeInfo &type,
                         const JSONNode &node, ReadingContext &context);
    void (*AppendElement)(const QMetaSequence &list, void *container, const TypeInfo &type,
                          const JSONNode &node, ReadingContext &context);
};

} // namespace JSONSerialization
