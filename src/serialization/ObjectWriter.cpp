/*
 * Walks an object graph depth first and streams it to a sink, building no tree of its own.
 * WriteClass announces an object and names each member, WriteMember picks how the value is sent,
 * and nested objects and list elements lead back to WriteClass. Each StartObject is paired with an
 * EndObject and each path level with its leaving, except when an exception ends the walk: the sink
 * then keeps what it has received.
 */
#include "ObjectWriter.h"

#include "DocumentSink.h"
#include "TypeCache.h"
#include "ValueKindRule.h"
#include "orlenta/serialization/SerializationException.h"

#include <QSequentialIterable>

namespace JSONSerialization {

ObjectWriter::ObjectWriter(Cache::TypeCache &typeCache, const QString &rootName,
                           DocumentSink &documentSink)
    : cache(typeCache), root(rootName), sink(documentSink), path(rootName)
{}

void ObjectWriter::WriteDocument(const QObject *object)
{
    sink.StartObject(1);
    // A nil object is refused before the root member is made.
    if (object == nullptr) {
        throw path.NilObject();
    }
    sink.Member(root);
    WriteClass(object, false);
    sink.EndObject();
}

void ObjectWriter::WriteClass(const QObject *object, bool withClassInfo)
{
    if (object == nullptr) {
        throw path.NilObject();
    }
    static const QString classTypeName = QStringLiteral("ClassType");
    const Cache::CacheItem &item = cache.ItemFor(*object);
    path.EnterObject(*object, item.Name());
    // The count must equal the Member calls that follow: three used properties with class info
    // announce four. It holds because the loop below names every used property, even one whose
    // object is nil.
    sink.StartObject(qsizetype(item.UsedProperties().size()) + (withClassInfo ? 1 : 0));
    if (withClassInfo) {
        sink.Member(classTypeName);
        sink.Text(item.Name());
    }
    if (!item.IsSerializable()) {
        throw SerializationException(SerializationException::Error::NotSerializable, item.Name(),
                                     path.ToString());
    }
    path.EnterMember({});
    for (const Cache::PropertyDescriptor &descriptor : item.UsedProperties()) {
        const QString &memberName = item.MemberName(descriptor);
        sink.Member(memberName, item.Utf8MemberName(descriptor), item.MemberKeyText(descriptor));
        path.NextMember(memberName);
        WriteMember(*object, item, descriptor);
    }
    path.Leave();
    sink.EndObject();
    path.LeaveObject();
}

void ObjectWriter::WriteMember(const QObject &object, const Cache::CacheItem &item,
                               const Cache::PropertyDescriptor &descriptor)
{
    const PropertyInfo &property = item.Properties()[descriptor.PropertyIndex()];
    const TypeInfo &type = property.PropertyType();
    // The order of these cases matches ObjectReader's ReadMember; a kind added to one needs its
    // counterpart in the other. A type that fits none leaves its member without a value.
    if (const ValueKindRule *rule = item.Rule(descriptor)) {
        rule->WriteProperty(object, item.Access(descriptor), type, sink);
    } else if (type.IsArray()) {
        WriteArray(object, property, descriptor);
    } else if (type.IsClass()) {
        // A nil object leaves the member empty; only array elements must not be nil.
        if (const auto *nested = property.Value(object).value<QObject *>()) {
            WriteClass(nested, descriptor.Polymorphic());
        }
    }
}

void ObjectWriter::WriteArray(const QObject &object, const PropertyInfo &property,
                              const Cache::PropertyDescriptor &descriptor)
{
    const TypeInfo elementType = property.PropertyType().GetElementType();
    const ValueKindRule *rule = ValueKindRule::For(elementType);
    if (rule == nullptr && !elementType.IsClass()) {
        return;
    }
    const QVariant list = property.Value(object);
    const QMetaSequence sequence = list.value<QSequentialIterable>().metaContainer();
    // Points into list, which therefore has to live until the loop ends.
    const void *container = list.constData();
    const qsizetype count = sequence.size(container);
    const QString &name = descriptor.ElementName();
    // A list goes out as an object whose members repeat one name: three elements named "Item" are
    // three "Item" members. ReadArray collects them by that name.
    sink.StartObject(count);
    path.EnterElement(name, 0);
    for (qsizetype index = 0; index < count; ++index) {
        sink.Member(name, descriptor.Utf8ElementName(), descriptor.ElementKeyText());
        path.NextElement(index);
        if (rule != nullptr) {
            rule->WriteElement(sequence, container, index, elementType, sink);
            continue;
        }
        QObject *element = nullptr;
        sequence.valueAtIndex(container, index, &element);
        // A nil element throws in there, with the path already at its index.
        WriteClass(element, descriptor.Polymorphic());
    }
    path.Leave();
    sink.EndObject();
}

} // namespace JSONSerialization
