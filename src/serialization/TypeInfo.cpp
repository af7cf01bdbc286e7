/*
 * Sorts Qt meta types into the value kinds that the serializer tells apart, and answers questions
 * about a type from that kind. A type is built either from a QMetaType, which is classified first,
 * or straight from a QMetaObject. Classes then rest on their meta object and the other kinds on
 * their meta type, so each query looks at the kind before it touches either. Enumerations also get
 * their range of values worked out once, while the type is built.
 */
#include "orlenta/serialization/TypeInfo.h"

#include "orlenta/serialization/ConstructorInfo.h"
#include "orlenta/serialization/Currency.h"
#include "orlenta/serialization/PropertyInfo.h"

#include <QMetaEnum>
#include <QObject>
#include <QSequentialIterable>
#include <algorithm>
#include <limits>

namespace JSONSerialization {

namespace {

ValueKind KindOf(QMetaType metaType)
{
    switch (metaType.id()) {
    case QMetaType::Int:
        return ValueKind::Int32;
    case QMetaType::LongLong:
        return ValueKind::Int64;
    case QMetaType::Bool:
        return ValueKind::Boolean;
    case QMetaType::QString:
        return ValueKind::String;
    case QMetaType::Float:
        return ValueKind::Single;
    case QMetaType::Double:
        return ValueKind::Double;
    case QMetaType::QDateTime:
        return ValueKind::Date;
    case QMetaType::QColor:
        return ValueKind::Color;
    // The name of this type does not begin with "QList<", so the test by name further down would
    // miss it.
    case QMetaType::QStringList:
        return ValueKind::Array;
    default:
        break;
    }
    if (metaType == QMetaType::fromType<Currency>()) {
        return ValueKind::Currency;
    }
    if (metaType.flags().testFlag(QMetaType::IsEnumeration)) {
        return ValueKind::Enumeration;
    }
    // A pointer whose class gives no meta object ends as Other, because the queries on a Class
    // dereference the meta object unchecked.
    if (metaType.flags().testFlag(QMetaType::PointerToQObject) &&
        metaType.metaObject() != nullptr) {
        return ValueKind::Class;
    }
    // QString also converts to a sequence, so a list is told by its own type, not by what it
    // converts to.
    if (QByteArrayView(metaType.name()).startsWith("QList<")) {
        return ValueKind::Array;
    }
    return ValueKind::Other;
}

QString ValueTypeName(ValueKind kind)
{
    switch (kind) {
    case ValueKind::Int32:
        return QStringLiteral("Int32");
    case ValueKind::Int64:
        return QStringLiteral("Int64");
    case ValueKind::Boolean:
        return QStringLiteral("Boolean");
    case ValueKind::String:
        return QStringLiteral("String");
    case ValueKind::Single:
        return QStringLiteral("Single");
    case ValueKind::Double:
        return QStringLiteral("Double");
    case ValueKind::Currency:
        return QStringLiteral("Currency");
    case ValueKind::Date:
        return QStringLiteral("Date");
    case ValueKind::Color:
        return QStringLiteral("Color");
    default:
        return {};
    }
}

QString Dotted(const char *qualifiedName)
{
    return QString::fromLatin1(qualifiedName).replace(QStringLiteral("::"), QStringLiteral("."));
}

// "A::B::C" gives "C", and a name without "::" comes back whole.
QString LastSegment(const char *qualifiedName)
{
    const QString name = QString::fromLatin1(qualifiedName);
    const qsizetype separator = name.lastIndexOf(u"::");
    return separator < 0 ? name : name.mid(separator + 2);
}

// Both ends belong to the range.
struct ValueRange
{
    qint64 lowest;
    qint64 highest;
};

ValueRange UnderlyingRange(QMetaType enumeration)
{
    const int bits = int(enumeration.sizeOf()) * 8;
    // One byte gives 0 to 255. Eight bytes need their own case, as a shift by 64 is undefined.
    if (enumeration.flags().testFlag(QMetaType::IsUnsignedEnumeration)) {
        // The values of a 64-bit unsigned type beyond the signed range are written as negative
        // numbers of the same bits, which the reader takes as such.
        return {0, bits >= 64 ? std::numeric_limits<qint64>::max() : (qint64(1) << bits) - 1};
    }
    if (bits >= 64) {
        return {std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()};
    }
    // One byte gives -128 to 127.
    return {-(qint64(1) << (bits - 1)), (qint64(1) << (bits - 1)) - 1};
}

// The smallest bit-field, signed when a value is negative, that holds every enumerator; an
// enumeration without enumerators holds 0 only. Qt keeps enumerators as int: those of an unsigned
// type are its bits.
ValueRange BitFieldRange(const QMetaEnum &enumerators, bool isUnsigned)
{
    qint64 lowest = 0;
    qint64 highest = 0;
    for (int index = 0; index < enumerators.keyCount(); ++index) {
        const int stored = enumerators.value(index);
        // For an unsigned type a stored -1 counts as 4294967295; taken as negative, it would
        // wrongly make the bit-field signed.
        const qint64 value = isUnsigned ? qint64(quint32(stored)) : qint64(stored);
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
    }
    // A negative value needs one less on the positive side: -8 fits beside 7. Enumerators -3 and 4
    // give the larger of 4 and 2, so the maximum grows 0, 1, 3, 7 and the range is -8 to 7.
    const qint64 magnitude = std::max(highest, -lowest - 1);
    qint64 fieldMaximum = 0;
    while (fieldMaximum < magnitude) {
        fieldMaximum = fieldMaximum * 2 + 1;
    }
    return {lowest < 0 ? -fieldMaximum - 1 : 0, fieldMaximum};
}

ValueRange EnumRange(QMetaType enumeration)
{
    const ValueRange underlying = UnderlyingRange(enumeration);
    // A Q_ENUM's meta type leads to the class that declares it.
    const QMetaObject *declaring = enumeration.metaObject();
    // indexOfEnumerator looks for the unqualified name and answers -1 when the class has no such
    // enumerator.
    const int index = declaring != nullptr
                          ? declaring->indexOfEnumerator(LastSegment(enumeration.name()).toLatin1())
                          : -1;
    // Qt 6.4 keeps no enumerator beyond 32 bits, so a 64-bit type's bit-field is unknown.
    if (index < 0 || declaring->enumerator(index).isScoped() || enumeration.sizeOf() > 4) {
        return underlying;
    }
    const ValueRange field =
        BitFieldRange(declaring->enumerator(index),
                      enumeration.flags().testFlag(QMetaType::IsUnsignedEnumeration));
    return {std::max(field.lowest, underlying.lowest), std::min(field.highest, underlying.highest)};
}

} // namespace

// Fills either metaObject or metaType, never both: for a class metaType stays as it was by
// default.
TypeInfo TypeInfo::FromMetaType(QMetaType metaType)
{
    TypeInfo type;
    type.kind = KindOf(metaType);
    if (type.kind == ValueKind::Class) {
        type.metaObject = metaType.metaObject();
    } else {
        type.metaType = metaType;
    }
    if (type.kind == ValueKind::Enumeration) {
        const ValueRange range = EnumRange(metaType);
        type.lowestEnumValue = range.lowest;
        type.highestEnumValue = range.highest;
    }
    return type;
}

// Keeps only the address, so the meta object must outlive the type.
TypeInfo TypeInfo::FromClass(const QMetaObject &metaObject)
{
    TypeInfo type;
    type.kind = ValueKind::Class;
    type.metaObject = &metaObject;
    return type;
}

// The meta object comes from a virtual call, so an object passed as its base class is still
// described by its own class.
TypeInfo TypeInfo::FromObject(const QObject &object)
{
    return FromClass(*object.metaObject());
}

QString TypeInfo::Name() const
{
    switch (kind) {
    case ValueKind::Class:
        return LastSegment(metaObject->className());
    case ValueKind::Enumeration:
        return LastSegment(metaType.name());
    // The whole name stays: cut at its last "::", "QList<A::B>" would become "B>".
    case ValueKind::Array:
    case ValueKind::Other:
        return IsNil() ? QString() : QString::fromLatin1(metaType.name());
    default:
        return ValueTypeName(kind);
    }
}

// Unlike Name, keeps the enclosing scopes: "A::B" gives "A.B", and "QList<A::B>" gives
// "QList<A.B>".
QString TypeInfo::FullName() const
{
    switch (kind) {
    case ValueKind::Class:
        return Dotted(metaObject->className());
    case ValueKind::Enumeration:
    case ValueKind::Array:
    case ValueKind::Other:
        return IsNil() ? QString() : Dotted(metaType.name());
    default:
        return ValueTypeName(kind);
    }
}

QList<PropertyInfo> TypeInfo::GetProperties() const
{
    QList<PropertyInfo> properties;
    if (kind != ValueKind::Class) {
        return properties;
    }
    // QObject's objectName is bookkeeping of the object tree, not data of the class.
    for (int index = QObject::staticMetaObject.propertyCount(); index < metaObject->propertyCount();
         ++index) {
        // The index runs over inherited properties too, those of base classes first.
        properties.emplace_back(*metaObject, metaObject->property(index));
    }
    return properties;
}

QList<ConstructorInfo> TypeInfo::GetConstructors() const
{
    QList<ConstructorInfo> constructors;
    if (kind != ValueKind::Class) {
        return constructors;
    }
    // Counts only the constructors this class itself marks as invokable, not those of its bases.
    for (int index = 0; index < metaObject->constructorCount(); ++index) {
        constructors.emplace_back(*metaObject, index);
    }
    return constructors;
}

bool TypeInfo::HoldsEnumValue(qint64 value) const
{
    // The kind is tested first because the two limits are set for enumerations only.
    return kind == ValueKind::Enumeration && value >= lowestEnumValue && value <= highestEnumValue;
}

TypeInfo TypeInfo::GetElementType() const
{
    if (kind != ValueKind::Array) {
        return {};
    }
    // The element type is known to the list's sequence interface, which is reached through
    // an (empty) instance of the list.
    const QVariant emptyList(metaType);
    const auto elements = emptyList.value<QSequentialIterable>();
    // The element is classified like any other type, so a QList<QList<int>> gives an Array, whose
    // own element type is Int32.
    return FromMetaType(elements.metaContainer().valueMetaType());
}

} // namespace JSONSerialization
