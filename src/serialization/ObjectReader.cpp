#include "ObjectReader.h"

#include "TypeCache.h"
#include "ValueKindRule.h"
#include "orlenta/serialization/JSONNode.h"
#include "orlenta/serialization/SerializationException.h"

#include <QSequentialIterable>
#include <stdexcept>

namespace JSONSerialization {

namespace {

// A new object of the item's class, owned by parent.
QObject *NewChild(const Cache::CacheItem &item, QObject &parent, const GraphPath &path)
{
    const ConstructorInfo *constructor = item.DefaultConstructor();
    if (constructor == nullptr) {
        throw std::out_of_range("Class " + item.Name().toStdString() +
                                " has no constructor without arguments, at " +
                                path.ToString().toStdString());
    }
    std::unique_ptr<QObject> instance = constructor->Invoke();
    instance->setParent(&parent);
    return instance.release();
}

} // namespace

ObjectReader::ObjectReader(Cache::TypeCache &typeCache, bool throwIfMissingProperty,
                           QStringView rootName, std::optional<QStringConverter::Encoding> encoding)
    : cache(typeCache), throwIfMissing(throwIfMissingProperty), context(rootName, encoding)
{}

void ObjectReader::ReadRoot(QObject *object, const QString &rootName, const JSONNode &node)
{
    if (object == nullptr) {
        throw context.Path().NilObject();
    }
    const JSONNode *root = node.Child(0);
    if (root == nullptr) {
        throw std::invalid_argument("Document without a root node, expected " +
                                    rootName.toStdString());
    }
    if (root->Name().compare(rootName, Qt::CaseInsensitive) != 0) {
        throw SerializationException(SerializationException::Error::WrongRoot,
                                     TypeInfo::FromObject(*object).Name(), {},
                                     {rootName, root->Name()});
    }
    ReadClass(object, *root);
}

void ObjectReader::ReadClass(QObject *object, const JSONNode &member)
{
    GraphPath &path = context.Path();
    if (object == nullptr) {
        throw path.NilObject();
    }
    const Cache::CacheItem &item = cache.ItemFor(*object);
    path.EnterObject(*object, item.Name());
    if (!item.IsSerializable()) {
        throw SerializationException(SerializationException::Error::NotSerializable, item.Name(),
                                     path.ToString());
    }
    qsizetype next = 0;
    for (const Cache::PropertyDescriptor &descriptor : item.UsedProperties()) {
        const PropertyInfo &property = item.Properties()[descriptor.PropertyIndex()];
        const QString &memberName = item.MemberName(descriptor);
        path.EnterMember(memberName);
        const qsizetype index = member.IndexOf(memberName, next, Qt::CaseInsensitive);
        if (index >= 0) {
            next = index + 1;
            ReadMember(*object, property, descriptor, item.Name(), *member.Child(index));
        } else if (throwIfMissing || descriptor.Required()) {
            throw SerializationException(SerializationException::Error::MissingProperty,
                                         item.Name(), path.ToString(), {property.Name()});
        }
        path.Leave();
    }
    path.LeaveObject();
}

void ObjectReader::ReadMember(QObject &object, const PropertyInfo &property,
                              const Cache::PropertyDescriptor &descriptor, const QString &className,
                              const JSONNode &member)
{
    const TypeInfo &type = property.PropertyType();
    if (const ValueKindRule *rule = ValueKindRule::For(type)) {
        rule->ReadProperty(object, property.MetaProperty(), type, member, context);
    } else if (type.IsArray()) {
        ReadArray(object, property, descriptor, member);
    } else if (type.IsClass()) {
        ReadObject(object, property, descriptor.Polymorphic(), className, member);
    }
}

void ObjectReader::ReadObject(QObject &object, const PropertyInfo &property, bool polymorphic,
                              const QString &className, const JSONNode &member)
{
    // A nil object is written as a member without children; {} and null read the same.
    if (member.ChildCount() == 0) {
        property.SetObject(object, nullptr);
        return;
    }
    const Cache::CacheItem &item =
        ClassToCreate(property.PropertyType(), polymorphic, member, className, property.Name());
    property.SetObject(object, NewChild(item, object, context.Path()));
    // Filled as the property gives it back, stored first: a failure inside leaves it in place.
    ReadClass(property.Value(object).value<QObject *>(), member);
}

void ObjectReader::ReadArray(QObject &object, const PropertyInfo &property,
                             const Cache::PropertyDescriptor &descriptor, const JSONNode &member)
{
    const TypeInfo elementType = property.PropertyType().GetElementType();
    const ValueKindRule *rule = ValueKindRule::For(elementType);
    if ((rule == nullptr && !elementType.IsClass()) || member.ChildCount() == 0) {
        return;
    }
    const QString &name = descriptor.ElementName();
    GraphPath &path = context.Path();
    // Qt hands out a copy of the list: append to it, and store it back also when an element
    // fails, so that the elements read before the failure stay.
    QVariant list = property.Value(object);
    const QMetaSequence sequence = list.view<QSequentialIterable>().metaContainer();
    void *container = list.data();
    try {
        qsizetype index = 0;
        for (qsizetype position = 0; position < member.ChildCount(); ++position) {
            const JSONNode &child = *member.Child(position);
            if (child.Name().compare(name, Qt::CaseInsensitive) != 0) {
                continue;
            }
            path.EnterElement(name, index++);
            if (rule != nullptr) {
                rule->AppendElement(sequence, container, elementType, child, context);
            } else {
                const Cache::CacheItem &item = ClassToCreate(
                    elementType, descriptor.Polymorphic(), child, property.Name(), property.Name());
                QObject *element = NewChild(item, object, path);
                sequence.addValueAtEnd(container, &element);
                ReadClass(element, child);
            }
            path.Leave();
        }
    } catch (...) {
        property.SetValue(object, list);
        throw;
    }
    property.SetValue(object, list);
}

const Cache::CacheItem &ObjectReader::ClassToCreate(const TypeInfo &declaredType, bool polymorphic,
                                                    const JSONNode &member,
                                                    const QString &className,
                                                    const QString &propertyName)
{
    if (!polymorphic) {
        return cache.ItemFor(declaredType);
    }
    const GraphPath &path = context.Path();
    const JSONNode *classType = member.Child(u"ClassType", Qt::CaseInsensitive);
    const QString typeName = classType != nullptr ? classType->StringValue() : QString();
    if (typeName.isEmpty()) {
        throw SerializationException(SerializationException::Error::MissingClassType, className,
                                     path.ToString(), {propertyName});
    }
    const Cache::CacheItem *item = cache.Find(typeName);
    if (item == nullptr) {
        throw SerializationException(SerializationException::Error::UnknownClass, className,
                                     path.ToString(), {typeName});
    }
    // Checked before anything is created: Qt would refuse to store the object silently.
    if (!item->Type().IsClass() ||
        !item->Type().MetaObject()->inherits(declaredType.MetaObject())) {
        throw context.Refusal("Class " + typeName.toStdString() + " named by ClassType is no " +
                              declaredType.FullName().toStdString());
    }
    return *item;
}

} // namespace JSONSerialization
