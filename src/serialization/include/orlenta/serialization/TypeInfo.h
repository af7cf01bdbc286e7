#pragma once

#include "SerializationExport.h"
#include "ValueKind.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <type_traits>

class QObject;

namespace JSONSerialization {

class ConstructorInfo;
class PropertyInfo;

// A type as the serializer sees it through Qt's meta-object system: a value type, a QList<T>,
// a QObject subclass (held by pointer), an enumeration, or some other type. A default
// constructed TypeInfo is the nil type.
class ORLENTA_SERIALIZATION_EXPORT TypeInfo
{
public:
    TypeInfo() = default;
    static TypeInfo FromMetaType(QMetaType metaType);
    static TypeInfo FromClass(const QMetaObject &metaObject);
    static TypeInfo FromObject(const QObject &object);
    template <typename T> static TypeInfo Of()
    {
        if constexpr (std::is_base_of_v<QObject, T>) {
            return FromClass(T::staticMetaObject);
        } else {
            return FromMetaType(QMetaType::fromType<T>());
        }
    }

    bool IsNil() const { return !metaType.isValid() && metaObject == nullptr; }
    ValueKind Kind() const { return kind; }
    // "Int32", "Int64", "Boolean", "String", "Single", "Double", "Currency", "Date" and "Color"
    // for the value types; the unqualified name for classes and enumerations.
    QString Name() const;
    // Namespaces, enclosing classes and the name, joined by ".".
    QString FullName() const;
    bool IsArray() const { return kind == ValueKind::Array; }
    bool IsClass() const { return kind == ValueKind::Class; }
    bool IsEnum() const { return kind == ValueKind::Enumeration; }

    // The properties of a class, base classes' first, without QObject's own objectName; the
    // same list in the same order on every call. Empty for other types.
    QList<PropertyInfo> GetProperties() const;
    // The Q_INVOKABLE constructors of a class, in declaration order (a default argument adds
    // the shorter form right after the full one).
    QList<ConstructorInfo> GetConstructors() const;
    // The element type of a QList<T>; the nil type for anything else.
    TypeInfo GetElementType() const;
    // Whether an enumeration can hold the value, named by an enumerator or not. A scoped
    // enumeration (enum class) and one that Qt's meta-object system does not describe hold
    // every value of their underlying type. An unscoped Q_ENUM holds the values of the smallest
    // bit-field that takes all its enumerators, as C++ has it for an enumeration without a fixed
    // underlying type ({3, 7}: 0 to 7; {-2, 9}: -16 to 15); Qt does not record whether one was
    // fixed, so the narrower rule applies to all but 64-bit ones, whose enumerators Qt keeps only
    // in 32 bits: they hold their underlying type's values. False for other types.
    bool HoldsEnumValue(qint64 value) const;

    const QMetaObject *MetaObject() const { return metaObject; }
    // The value type's, list's or enumeration's meta type; invalid for classes.
    QMetaType MetaType() const { return metaType; }

private:
    QMetaType metaType;
    const QMetaObject *metaObject = nullptr;
    ValueKind kind = ValueKind::Other;
    // The values an enumeration holds, found once.
    qint64 lowestEnumValue = 0;
    qint64 highestEnumValue = 0;
};

} // namespace JSONSerialization
