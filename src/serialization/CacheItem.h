#pragma once

#include "PropertyAccess.h"
#include "PropertyDescriptor.h"
#include "orlenta/serialization/ConstructorInfo.h"
#include "orlenta/serialization/PropertyInfo.h"
#include "orlenta/serialization/TypeInfo.h"

#include <QList>
#include <QString>
#include <optional>
#include <vector>

namespace JSONSerialization {
class ValueKindRule;
} // namespace JSONSerialization

namespace JSONSerialization::Cache {

// The serialization description of one class: which properties take part, under which
// names, in which order and with which flags, and which constructor builds an instance.
// Built once by AddClass and only read afterwards.
class CacheItem
{
public:
    explicit CacheItem(QString fullTypeName);

    // The class's full type name, under which the item is cached.
    const QString &Name() const { return name; }
    // In the order in which the members are written.
    const std::vector<PropertyDescriptor> &UsedProperties() const { return usedProperties; }
    const TypeInfo &Type() const { return type; }
    // The constructor without parameters; nullptr when there is none.
    const ConstructorInfo *DefaultConstructor() const
    {
        return defaultConstructor ? &*defaultConstructor : nullptr;
    }
    // The class's property list as GetProperties gave it; descriptors refer to it by
    // position, so it is kept instead of being fetched for every object.
    const QList<PropertyInfo> &Properties() const { return properties; }
    // The member name of a used property: its rename, or the property's own name.
    const QString &MemberName(const PropertyDescriptor &descriptor) const
    {
        return descriptor.PropertyRename().isEmpty() ? properties[descriptor.PropertyIndex()].Name()
                                                     : descriptor.PropertyRename();
    }
    // MemberName in UTF-8, for comparing with the names in a JSON text.
    const QByteArray &Utf8MemberName(const PropertyDescriptor &descriptor) const
    {
        return utf8MemberNames[std::size_t(descriptor.PropertyIndex())];
    }
    // MemberName as CompactWriter::KeyText, for writing it.
    const QByteArray &MemberKeyText(const PropertyDescriptor &descriptor) const
    {
        return memberKeyTexts[std::size_t(descriptor.PropertyIndex())];
    }
    // How the property's value is read and written, found once.
    const PropertyAccess &Access(const PropertyDescriptor &descriptor) const
    {
        return accesses[std::size_t(descriptor.PropertyIndex())];
    }
    // ValueKindRule::For the property's type, found once.
    const ValueKindRule *Rule(const PropertyDescriptor &descriptor) const
    {
        return rules[std::size_t(descriptor.PropertyIndex())];
    }

    void AddClass(const TypeInfo &classType);
    bool IsSerializable() const { return defaultConstructor.has_value(); }

private:
    QString name;
    std::vector<PropertyDescriptor> usedProperties;
    TypeInfo type;
    QList<PropertyInfo> properties;
    std::vector<PropertyAccess> accesses;
    std::vector<QByteArray> utf8MemberNames;
    std::vector<QByteArray> memberKeyTexts;
    std::vector<const ValueKindRule *> rules;
    std::optional<ConstructorInfo> defaultConstructor;
};

} // namespace JSONSerialization::Cache
