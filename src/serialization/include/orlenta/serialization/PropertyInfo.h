#pragma once

#include "AttributeInfo.h"
#include "SerializationExport.h"
#include "TypeInfo.h"

#include <QList>
#include <QMetaProperty>
#include <QString>
#include <QVariant>

namespace JSONSerialization {

// One Q_PROPERTY of a class, seen from that class: its name, accessors, declared type, the
// attributes the class attaches to it, and its value on an object.
class ORLENTA_SERIALIZATION_EXPORT PropertyInfo
{
public:
    PropertyInfo(const QMetaObject &ownerClass, QMetaProperty metaProperty);

    const QString &Name() const { return name; }
    // A property declared SCRIPTABLE false is kept from dynamic access, and so from
    // serialization.
    bool IsPublic() const { return property.isScriptable(); }
    bool CanRead() const { return property.isReadable(); }
    bool CanWrite() const { return property.isWritable(); }
    const TypeInfo &PropertyType() const { return type; }
    const QMetaProperty &MetaProperty() const { return property; }
    // The class's Q_CLASSINFO entries "AttributeName:PropertyName" for this property, the
    // property's name matched ignoring case, in declaration order (base classes' first).
    QList<AttributeInfo> GetAttributes() const;

    QVariant Value(const QObject &object) const;
    // Throws std::invalid_argument when the value does not fit the property.
    void SetValue(QObject &object, const QVariant &value) const;
    // For a property that holds an object: stores value, which the caller has checked to be of
    // the property's class, or nil. Qt does not convert a nil QObject * to a subclass pointer.
    void SetObject(QObject &object, QObject *value) const;

private:
    const QMetaObject *owner;
    QMetaProperty property;
    QString name;
    TypeInfo type;
};

} // namespace JSONSerialization
