#pragma once

#include <QMetaObject>

class QObject;

namespace JSONSerialization {

// Reads and writes one property of a class in its own C++ type, without a QVariant. The call
// goes straight to the moc-generated function of the class that declares the property, as
// QMetaProperty::read does, instead of walking the class chain's virtual qt_metacall each time.
class PropertyAccess
{
public:
    PropertyAccess() = default;
    // The property by its index among all of the class's (QMetaProperty::propertyIndex).
    PropertyAccess(const QMetaObject &ownerClass, int propertyIndex);

    void Read(const QObject &object, void *value) const;
    void Write(QObject &object, const void *value) const;

private:
    void Call(QObject &object, QMetaObject::Call call, void **arguments) const;

    // The moc-generated function that Qt's meta-object data holds; nullptr for a class without.
    QMetaObject::Data::StaticMetacallFunction declaring = nullptr;
    // Within the declaring class for its function, else among all of the class's.
    int index = -1;
};

} // namespace JSONSerialization
