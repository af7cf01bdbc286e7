#include "ObjectReader.h"

#include "ParsedNode.h"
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

// Member names compare ignoring case.
bool HasName(const JSONNode &node, QStringView name)
{
    return node.Name().compare(name, Qt::CaseInsensitive) == 0;
}

bool HasName(const ParsedNode &node, QStringView name)
{
    return node.HasName(name, Qt::CaseInsensitive);
}

// For a name from the class cache, also in UTF-8: a parsed node compares the bytes first. (A
// caller's name, such as the root name, may hold a lone surrogate, whose UTF-8 is a stand-in.)
bool HasName(const JSONNode &node, QStringView name, QByteArrayView /*utf8*/)
{
    return HasName(node, name);
}

bool HasName(const ParsedNode &node, QStringView name, QByteArrayView utf8)
{
    return node.HasName(name, std::string_view(utf8.data(), std::size_t(utf8.size())),
                        Qt::CaseInsensitive);
}

qsizetype IndexOf(const JSONNode &node, QStringView name, QByteArrayView /*utf8*/, qsizetype from)
{
    return node.IndexOf(name, from, Qt::CaseInsensitive);
}

qsizetype IndexOf(const ParsedNode &node, QStringView name, QByteArrayView utf8, qsizetype from)
{
    return node.IndexOf(name, std::string_view(utf8.data(), std::size_t(utf8.size())), from,
                        Qt::CaseInsensitive);
}

} // namespace

template <typename Node>
ObjectReader<Node>::ObjectReader(Cache::TypeCache &typeCache, bool throwIfMissingProperty,
                                 QStringView rootName,
                                 std::optional<QStringConverter::Encoding> encoding)
    : cache(typeCache), throwIfMissing(throwIfMissingProperty), context(rootName, encoding)
{}

template <typename Node>
void ObjectReader<Node>::ReadRoot(QObject *object, const QString &rootName, const Node &node)
{
    if (object == nullptr) {
        throw context.Path().NilObject();
    }
    const Node *root = node.Child(0);
    if (root == nullptr) {
        throw std::invalid_argument("Document without a root node, expected " +
                                    rootName.toStdString());
    }
    if (!HasName(*root, rootName)) {
        throw SerializationException(SerializationException::Error::WrongRoot,
                                     TypeInfo::FromObject(*object).Name(), {},
                                     {rootName, root->Name()});
    }
    ReadClass(object, *root);
}

template <typename Node> void ObjectReader<Node>::ReadClass(QObject *object, const Node &member)
{
    GraphPath &path = context.Path();
    if (object == nullptr) {
        throw path.NilObject();
    }
    ReadClass(*object, cache.ItemFor(*object), member);
}

template <typename Node>
void ObjectReader<Node>::ReadClass(QObject &object, const Cache::CacheItem &item,
                                   const Node &member)
{
    GraphPath &path = context.Path();
    path.EnterObject(object, item.Name());
    if (!item.IsSerializable()) {
        throw SerializationException(SerializationException::Error::NotSerializable, item.Name(),
                                     path.ToString());
    }
    qsizetype next = 0;
    path.EnterMember({});
    for (const Cache::PropertyDescriptor &descriptor : item.UsedProperties()) {
        const PropertyInfo &property = item.Properties()[descriptor.PropertyIndex()];
        const QString &memberName = item.MemberName(descriptor);
        path.NextMember(memberName);
        const qsizetype index = IndexOf(member, memberName, item.Utf8MemberName(descriptor), next);
        if (index >= 0) {
            next = index + 1;
            ReadMember(object, item, descriptor, *member.Child(index));
        } else if (throwIfMissing || descriptor.Required()) {
            throw SerializationException(SerializationException::Error::MissingProperty,
                                         item.Name(), path.ToString(), {property.Name()});
        }
    }
    path.Leave();
    path.LeaveObject();
}

template <typename Node>
void ObjectReader<Node>::ReadMember(QObject &object, const Cache::CacheItem &item,
                                    const Cache::PropertyDescriptor &descriptor, const Node &member)
{
    const PropertyInfo &property = item.Properties()[descriptor.PropertyIndex()];
    const TypeInfo &type = property.PropertyType();
    if (const ValueKindRule *rule = item.Rule(descriptor)) {
        rule->template From<Node>().ReadProperty(object, item.Access(descriptor), type, member,
                                                 context);
    } else if (type.IsArray()) {
        ReadArray(object, property, descriptor, member);
    } else if (type.IsClass()) {
        ReadObject(object, property, descriptor.Polymorphic(), item.Name(), member);
    }
}

template <typename Node>
void ObjectReader<Node>::ReadObject(QObject &object, const PropertyInfo &property, bool polymorphic,
                                    const QString &className, const Node &member)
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

template <typename Node>
void ObjectReader<Node>::ReadArray(QObject &object, const PropertyInfo &property,
                                   const Cache::PropertyDescriptor &descriptor, const Node &member)
{
    const TypeInfo elementType = property.PropertyType().GetElementType();
    const ValueKindRule *rule = ValueKindRule::For(elementType);
    if ((rule == nullptr && !elementType.IsClass()) || member.ChildCount() == 0) {
        return;
    }
    const QString &name = descriptor.ElementName();
    GraphPath &path = context.Path();
    // Every element of a list of one class is of that class: looked up once.
    const Cache::CacheItem *sameClass =
        rule == nullptr && !descriptor.Polymorphic() ? &cache.ItemFor(elementType) : nullptr;
    // Qt hands out a copy of the list: append to it, and store it back also when an element
    // fails, so that the elements read before the failure stay.
    QVariant list = property.Value(object);
    const QMetaSequence sequence = list.view<QSequentialIterable>().metaContainer();
    void *container = list.data();
    try {
        qsizetype index = 0;
        path.EnterElement(name, index);
        for (qsizetype position = 0; position < member.ChildCount(); ++position) {
            const Node &child = *member.Child(position);
            if (!HasName(child, name, descriptor.Utf8ElementName())) {
                continue;
            }
            path.NextElement(index++);
            if (rule != nullptr) {
                rule->template From<Node>().AppendElement(sequence, container, elementType, child,
                                                          context);
            } else {
                const Cache::CacheItem &item =
                    sameClass != nullptr
                        ? *sameClass
                        : ClassToCreate(elementType, true, child, property.Name(), property.Name());
                QObject *element = NewChild(item, object, path);
                sequence.addValueAtEnd(container, &element);
                ReadClass(*element, item, child);
            }
        }
        path.Leave();
    } catch (...) {
        property.SetValue(object, list);
        throw;
    }
    property.SetValue(object, list);
}

template <typename Node>
const Cache::CacheItem &ObjectReader<Node>::ClassToCreate(const TypeInfo &declaredType,
                                                          bool polymorphic, const Node &member,
                                                          const QString &className,
                                                          const QString &propertyName)
{
    if (!polymorphic) {
        return cache.ItemFor(declaredType);
    }
    const GraphPath &path = context.Path();
    const Node *classType = member.Child(u"ClassType", Qt::CaseInsensitive);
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

template class ObjectReader<JSONNode>;
template class ObjectReader<ParsedNode>;

} // namespace JSONSerialization
