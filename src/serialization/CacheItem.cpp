#include "CacheItem.h"

#include "CompactWriter.h"
#include "PropertyComparer.h"
#include "ValueKindRule.h"

#include <algorithm>

namespace JSONSerialization::Cache {

namespace {

struct Attributes
{
    QString rename;
    QString elementName;
    qint64 rank = -1;
    bool required = false;
    bool polymorphic = false;
    bool ignore = false;
    bool ordered = false;
};

bool Is(const AttributeInfo &attribute, QStringView name)
{
    return attribute.Name().compare(name, Qt::CaseInsensitive) == 0;
}

// Later occurrences of a name win for the texts and the rank; the flags stay set.
Attributes Read(const QList<AttributeInfo> &attributes)
{
    Attributes result;
    for (const AttributeInfo &attribute : attributes) {
        if (Is(attribute, u"SerializeIgnore")) {
            result.ignore = true;
        } else if (Is(attribute, u"SerializeRename")) {
            result.rename = attribute.Value().toString();
        } else if (Is(attribute, u"SerializeArrayElementName")) {
            result.elementName = attribute.Value().toString();
        } else if (Is(attribute, u"SerializeOrder")) {
            result.rank = attribute.Value().toInt();
            result.ordered = true;
        } else if (Is(attribute, u"SerializeRequired")) {
            result.required = true;
        } else if (Is(attribute, u"SerializeClassInfo")) {
            result.polymorphic = true;
        }
    }
    return result;
}

} // namespace

CacheItem::CacheItem(QString fullTypeName) : name(std::move(fullTypeName)) {}

void CacheItem::AddClass(const TypeInfo &classType)
{
    type = classType;
    properties = type.GetProperties();
    const QList<ConstructorInfo> constructors = type.GetConstructors();

    const auto parameterless = std::find_if(
        constructors.begin(), constructors.end(),
        [](const ConstructorInfo &constructor) { return constructor.GetParameters().isEmpty(); });
    if (parameterless != constructors.end()) {
        defaultConstructor = *parameterless;
    }

    bool sortNeeded = false;
    for (qsizetype index = 0; index < properties.size(); ++index) {
        const PropertyInfo &property = properties[index];
        accesses.emplace_back(*type.MetaObject(), property.MetaProperty().propertyIndex());
        rules.push_back(ValueKindRule::For(property.PropertyType()));
        if (!property.IsPublic() || !property.CanRead() || !property.CanWrite()) {
            continue;
        }
        const Attributes attributes = Read(property.GetAttributes());
        // A rank makes the class sorted even on a property that is itself left out.
        sortNeeded = sortNeeded || attributes.ordered;
        if (!attributes.ignore) {
            usedProperties.emplace_back(index, attributes.rename, attributes.elementName,
                                        attributes.rank, attributes.required,
                                        attributes.polymorphic);
        }
    }
    if (sortNeeded) {
        std::stable_sort(usedProperties.begin(), usedProperties.end(), PropertyComparer());
    }
    utf8MemberNames.resize(std::size_t(properties.size()));
    memberKeyTexts.resize(std::size_t(properties.size()));
    for (const PropertyDescriptor &descriptor : usedProperties) {
        const auto index = std::size_t(descriptor.PropertyIndex());
        utf8MemberNames[index] = MemberName(descriptor).toUtf8();
        memberKeyTexts[index] = CompactWriter::KeyText(utf8MemberNames[index]);
    }
}

} // namespace JSONSerialization::Cache
