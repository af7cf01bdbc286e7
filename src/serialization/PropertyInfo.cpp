/*
 * Reads and writes one Qt property and collects its attributes from the class info of the owning
 * class. Only a pointer to the meta-object is kept, so it must outlive this object.
 */
#include "orlenta/serialization/PropertyInfo.h"

#include <QObject>
#include <stdexcept>

namespace JSONSerialization {

PropertyInfo::PropertyInfo(const QMetaObject &ownerClass, QMetaProperty metaProperty)
    : owner(&ownerClass), property(metaProperty), name(QString::fromLatin1(metaProperty.name())),
      type(TypeInfo::FromMetaType(metaProperty.metaType()))
{}

QList<AttributeInfo> PropertyInfo::GetAttributes() const
{
    QList<AttributeInfo> attributes;
    // Counting from 0 takes in the entries inherited from base classes too.
    for (int index = 0; index < owner->classInfoCount(); ++index) {
        const QMetaClassInfo info = owner->classInfo(index);
        const QLatin1String key(info.name());
        const qsizetype colon = key.indexOf(u':');
        // The first colon splits the key: "SerializeOrder:width" gives attribute "SerializeOrder"
        // for property "width", in whatever case the property is spelled.
        if (colon < 0 || key.sliced(colon + 1).compare(name, Qt::CaseInsensitive) != 0) {
            continue;
        }
        attributes.emplace_back(key.first(colon), QVariant(QString::fromUtf8(info.value())));
    }
    return attributes;
}

QVariant PropertyInfo::Value(const QObject &object) const
{
    return property.read(&object);
}

void PropertyInfo::SetValue(QObject &object, const QVariant &value) const
{
    if (!property.write(&object, value)) {
        throw std::invalid_argument("Value of type " + std::string(value.typeName()) +
                                    " does not fit property " + property.name());
    }
}

void PropertyInfo::SetObject(QObject &object, QObject *value) const
{
    // QVariant copies from the address of a value of the given type, hence the pointer to the
    // pointer. The variant then has the property's declared pointer type, so value must be an
    // object of that class.
    SetValue(object, QVariant(property.metaType(), static_cast<const void *>(&value)));
}

} // namespace JSONSerialization
