#include "orlenta/serialization/TypeInfo.h"

#include "orlenta/serialization/ConstructorInfo.h"
#include "orlenta/serialization/Currency.h"
#include "orlenta/serialization/PropertyInfo.h"

#include <QMetaEnum>
#include <QObject>
#include <QSequentialIterable>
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

QString LastSegment(const char *qualifiedName)
{
    const QString name = QString::fromLatin1(qualifiedName);
    const qsizetype separator = name.lastIndexOf(u"::");
    return separator < 0 ? name : name.mid(separator + 2);
}

} // namespace

TypeInfo TypeInfo::FromMetaType(QMetaType metaType)
{
    TypeInfo type;
    type.kind = KindOf(metaType);
    if (type.kind == ValueKind::Class) {
        type.metaObject = metaType.metaObject();
    } else {
        type.metaType = metaType;
    }
    return type;
}

TypeInfo TypeInfo::FromClass(const QMetaObject &metaObject)
{
    TypeInfo type;
    type.kind = ValueKind::Class;
    type.metaObject = &metaObject;
    return type;
}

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
    case ValueKind::Array:
    case ValueKind::Other:
        return IsNil() ? QString() : QString::fromLatin1(metaType.name());
    default:
        return ValueTypeName(kind);
    }
}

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
    for (int index = 0; index < metaObject->constructorCount(); ++index) {
        constructors.emplace_back(*metaObject, index);
    }
    return constructors;
}

bool TypeInfo::HoldsEnumValue(qint64 value) const
{
    if (kind != ValueKind::Enumeration || value < std::numeric_limits<int>::min() ||
        value > std::numeric_limits<int>::max()) {
        return false;
    }
    // A Q_ENUM's meta type leads to the class that declares it.
    const QMetaObject *declaring = metaType.metaObject();
    const int index = declaring != nullptr
                          ? declaring->indexOfEnumerator(LastSegment(metaType.name()).toLatin1())
                          : -1;
    return index < 0 || declaring->enumerator(index).valueToKey(int(value)) != nullptr;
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
    return FromMetaType(elements.metaContainer().valueMetaType());
}

} // namespace JSONSerialization
