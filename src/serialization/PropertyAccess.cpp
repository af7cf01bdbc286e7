/*
 * The constructor settles once which function and index to use; Read and Write then only pack Qt's
 * metacall argument array and pass it to Call.
 */
#include "PropertyAccess.h"

#include <QObject>
#include <array>

namespace JSONSerialization {

PropertyAccess::PropertyAccess(const QMetaObject &ownerClass, int propertyIndex)
    : index(propertyIndex)
{
    const QMetaObject *owner = &ownerClass;
    // Inherited properties come first in the numbering: if the class starts at offset 5, index 3
    // sends the walk up to a superclass, while index 7 stays and becomes 2 below.
    while (owner->superClass() != nullptr && propertyIndex < owner->propertyOffset()) {
        owner = owner->superClass();
    }
    declaring = owner->d.static_metacall;
    if (declaring != nullptr) {
        index = propertyIndex - owner->propertyOffset();
    }
}

void PropertyAccess::Read(const QObject &object, void *value) const
{
    // Qt's layout fixes the slots: the value, a variant left null here, then the status.
    int status = -1;
    std::array<void *, 3> arguments{value, nullptr, &status};
    // Reading changes nothing; Qt's own QMetaProperty::read casts the same way.
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-const-cast)
    Call(const_cast<QObject &>(object), QMetaObject::ReadProperty, arguments.data());
}

void PropertyAccess::Write(QObject &object, const void *value) const
{
    int status = -1;
    int flags = 0;
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-const-cast): the callee only reads the value.
    std::array<void *, 4> arguments{const_cast<void *>(value), nullptr, &status, &flags};
    Call(object, QMetaObject::WriteProperty, arguments.data());
}

void PropertyAccess::Call(QObject &object, QMetaObject::Call call, void **arguments) const
{
    if (declaring != nullptr) {
        declaring(&object, call, index, arguments);
    } else {
        // This route takes the index among all of the class's properties, which is why the
        // constructor leaves it unshifted here.
        QMetaObject::metacall(&object, call, index, arguments);
    }
}

} // namespace JSONSerialization
