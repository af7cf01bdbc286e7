#include "ObjectWriter.h"

#include "TypeCache.h"
#include "ValueKindRule.h"
#include "orlenta/serialization/JSONNode.h"
#include "orlenta/serialization/SerializationException.h"

#include <QSequentialIterable>

namespace JSONSerialization {

ObjectWriter::ObjectWriter(Cache::TypeCache &typeCache, QStringView rootName)
    : cache(typeCache), path(rootName)
{}

void ObjectWriter::WriteClass(const QObject *object, JSONNode &target, bool withClassInfo)
{
    if (object == nullptr) {
        throw path.NilObject();
    }
    const Cache::CacheItem &item = cache.ItemFor(*object);
    path.EnterObject(*object, item.Name());
    target.ReserveChildren(qsizetype(item.UsedProperties().size()) + (withClassInfo ? 1 : 0));
    if (withClassInfo) {
        target.AppendNode(QStringLiteral("ClassType")).SetStringValue(item.Name());
    }
    if (!item.IsSerializable()) {
        throw SerializationException(SerializationException::Error::NotSerializable, item.Name(),
                                     path.ToString());
    }
    for (const Cache::PropertyDescriptor &descriptor : item.UsedProperties()) {
        const PropertyInfo &property = item.Properties()[descriptor.PropertyIndex()];
        const QString &memberName = item.MemberName(descriptor);
        JSONNode &member = target.AppendNode(memberName);
        path.EnterMember(memberName);
        WriteMember(*object, property, descriptor, member);
        path.Leave();
    }
    path.LeaveObject();
}

void ObjectWriter::WriteMember(const QObject &object, const PropertyInfo &property,
                               const Cache::PropertyDescriptor &descriptor, JSONNode &member)
{
    const TypeInfo &type = property.PropertyType();
    if (const ValueKindRule *rule = ValueKindRule::For(type)) {
        rule->WriteProperty(object, property.MetaProperty(), type, member);
    } else if (type.IsArray()) {
        WriteArray(object, property, descriptor, member);
    } else if (type.IsClass()) {
        // A nil object leaves the member empty; only array elements must not be nil.
        if (const auto *nested = property.Value(object).value<QObject *>()) {
            WriteClass(nested, member, descriptor.Polymorphic());
        }
    }
}

void ObjectWriter::WriteArray(const QObject &object, const PropertyInfo &property,
                              const Cache::PropertyDescriptor &descriptor, JSONNode &member)
{
    const TypeInfo elementType = property.PropertyType().GetElementType();
    const ValueKindRule *rule = ValueKindRule::For(elementType);
    if (rule == nullptr && !elementType.IsClass()) {
        return;
    }
    const QVariant list = property.Value(object);
    const QMetaSequence sequence = list.value<QSequentialIterable>().metaContainer();
    const void *container = list.constData();
    const qsizetype count = sequence.size(container);
    const QString &name = descriptor.ElementName();
    member.ReserveChildren(count);
    for (qsizetype index = 0; index < count; ++index) {
        JSONNode &node = member.AppendNode(name);
        if (rule != nullptr) {
            rule->WriteElement(sequence, container, index, elementType, node);
            continue;
        }
        QObject *element = nullptr;
        sequence.valueAtIndex(container, index, &element);
        path.EnterElement(name, index);
        WriteClass(element, node, descriptor.Polymorphic());
        path.Leave();
    }
}

} // namespace JSONSerialization
