#include "orlenta/serialization/JSONSerializer.h"

#include "GraphPath.h"
#include "TypeCache.h"
#include "orlenta/serialization/ConstructorInfo.h"
#include "orlenta/serialization/Currency.h"
#include "orlenta/serialization/PropertyInfo.h"
#include "orlenta/serialization/SerializationException.h"
#include "orlenta/serialization/XmlText.h"

#include <QColor>
#include <QDateTime>
#include <QSequentialIterable>
#include <QStringDecoder>
#include <optional>
#include <stdexcept>
#include <string>

namespace JSONSerialization {

namespace {

std::invalid_argument NilObject(const GraphPath &path)
{
    return std::invalid_argument("Nil object at " + path.ToString().toStdString());
}

const QString &MemberName(const Cache::PropertyDescriptor &descriptor, const PropertyInfo &property)
{
    return descriptor.PropertyRename().isEmpty() ? property.Name() : descriptor.PropertyRename();
}

const QString &ElementName(const QString &arrayElementName)
{
    static const QString defaultElementName = QStringLiteral("Value");
    return arrayElementName.isEmpty() ? defaultElementName : arrayElementName;
}

// Both directions recurse once per nested object, so both stop an endless or very deep graph
// (or document) long before the end of the stack.
void EnterObject(const QObject &object, const Cache::CacheItem &item, GraphPath &path)
{
    if (!path.EnterObject(object)) {
        throw SerializationException::Cycle(item.Name(), path.ToString());
    }
    if (path.ObjectDepth() > GraphPath::MaximumDepth) {
        throw SerializationException::TooDeep(item.Name(), GraphPath::MaximumDepth,
                                              path.ToString());
    }
}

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

// Value types, enumerations and the types left out; the caller handles arrays and classes.
void WriteValue(JSONNode &node, ValueKind kind, const QVariant &value)
{
    switch (kind) {
    case ValueKind::Int32:
        node.SetIntegerValue(value.value<int>());
        break;
    case ValueKind::String:
        node.SetStringValue(value.value<QString>());
        break;
    case ValueKind::Boolean:
        node.SetBooleanValue(value.value<bool>());
        break;
    case ValueKind::Int64:
        // As decimal text: a double, which readers often turn numbers into, loses digits
        // beyond 2^53.
        node.SetStringValue(QString::number(value.value<qint64>()));
        break;
    case ValueKind::Single:
        node.SetDoubleValue(double(value.value<float>()));
        break;
    case ValueKind::Double:
        node.SetDoubleValue(value.value<double>());
        break;
    case ValueKind::Currency:
        node.SetDoubleValue(value.value<Currency>().ToDouble());
        break;
    case ValueKind::Date:
        node.SetStringValue(XmlText::DateToXmlString(value.value<QDateTime>()));
        break;
    case ValueKind::Color:
        node.SetStringValue(XmlText::ColorToXmlString(value.value<QColor>()));
        break;
    case ValueKind::Enumeration:
        node.SetIntegerValue(value.toInt());
        break;
    case ValueKind::Array:
    case ValueKind::Class:
    case ValueKind::Other:
        break;
    }
}

} // namespace

JSONSerializer::JSONSerializer() : cache(std::make_unique<Cache::TypeCache>()) {}

JSONSerializer::~JSONSerializer() = default;
JSONSerializer::JSONSerializer(JSONSerializer &&other) noexcept = default;
JSONSerializer &JSONSerializer::operator=(JSONSerializer &&other) noexcept = default;

JSONNode JSONSerializer::Serialize(const QObject *object, const QString &rootName)
{
    GraphPath path(rootName);
    if (object == nullptr) {
        throw NilObject(path);
    }
    JSONNode top;
    SerializeClass(object, top.AppendNode(rootName), false, path);
    return top;
}

void JSONSerializer::AddKnownClass(const TypeInfo &type)
{
    cache->AddKnownClass(type);
}

void JSONSerializer::SerializeClass(const QObject *object, JSONNode &target, bool withClassInfo,
                                    GraphPath &path)
{
    if (object == nullptr) {
        throw NilObject(path);
    }
    const Cache::CacheItem &item = cache->ItemFor(*object);
    EnterObject(*object, item, path);
    target.ReserveChildren(item.Count() + (withClassInfo ? 1 : 0));
    if (withClassInfo) {
        target.AppendNode(QStringLiteral("ClassType")).SetStringValue(item.Name());
    }
    if (!item.IsSerializable()) {
        throw SerializationException::NotSerializable(item.Name(), path.ToString());
    }
    const QList<PropertyInfo> &properties = item.Properties();
    for (const Cache::PropertyDescriptor &descriptor : item.UsedProperties()) {
        const PropertyInfo &property = properties[descriptor.PropertyIndex()];
        const QString &memberName = MemberName(descriptor, property);
        JSONNode &member = target.AppendNode(memberName);
        path.EnterMember(memberName);
        SerializeMember(*object, property, descriptor, member, path);
        path.Leave();
    }
    path.LeaveObject();
}

void JSONSerializer::SerializeMember(const QObject &object, const PropertyInfo &property,
                                     const Cache::PropertyDescriptor &descriptor, JSONNode &member,
                                     GraphPath &path)
{
    const QVariant value = property.Value(object);
    switch (property.PropertyType().Kind()) {
    case ValueKind::Array:
        SerializeArray(member, value, property, descriptor.ArrayElementName(),
                       descriptor.Polymorphic(), path);
        break;
    case ValueKind::Class:
        // A nil object leaves the member empty; only array elements must not be nil.
        if (const auto *nested = value.value<QObject *>()) {
            SerializeClass(nested, member, descriptor.Polymorphic(), path);
        }
        break;
    default:
        WriteValue(member, property.PropertyType().Kind(), value);
        break;
    }
}

void JSONSerializer::SerializeArray(JSONNode &member, const QVariant &array,
                                    const PropertyInfo &property, const QString &elementName,
                                    bool polymorphic, GraphPath &path)
{
    const QString &name = ElementName(elementName);
    const ValueKind elementKind = property.PropertyType().GetElementType().Kind();
    if (elementKind == ValueKind::Array || elementKind == ValueKind::Other) {
        return;
    }
    const auto elements = array.value<QSequentialIterable>();
    member.ReserveChildren(elements.size());
    qsizetype index = 0;
    for (const QVariant &element : elements) {
        JSONNode &node = member.AppendNode(name);
        if (elementKind == ValueKind::Class) {
            path.EnterElement(name, index);
            SerializeClass(element.value<QObject *>(), node, polymorphic, path);
            path.Leave();
        } else {
            WriteValue(node, elementKind, element);
        }
        ++index;
    }
}

class JSONSerializer::Reading
{
public:
    Reading(QStringView rootName, std::optional<QStringConverter::Encoding> encoding)
        : path(rootName)
    {
        if (encoding) {
            decoder.emplace(*encoding, QStringConverter::Flag::Stateless);
        }
    }

    // A value type's value from its node, as the property or list element takes it.
    QVariant Value(const TypeInfo &type, const JSONNode &node)
    {
        switch (type.Kind()) {
        case ValueKind::Int32:
            return int(node.IntegerValue());
        case ValueKind::Enumeration:
            // Qt converts the int to the enumeration when it is stored.
            return EnumValue(type, node);
        case ValueKind::String:
            return Text(node);
        case ValueKind::Boolean:
            return node.BooleanValue();
        case ValueKind::Int64:
            // Decimal text, exact beyond 2^53.
            return node.IntegerValue();
        case ValueKind::Single:
            return float(node.DoubleValue());
        case ValueKind::Double:
            return node.DoubleValue();
        case ValueKind::Currency:
            return QVariant::fromValue(Currency::FromDouble(node.DoubleValue()));
        case ValueKind::Date:
            return Date(node);
        case ValueKind::Color:
            return XmlText::ColorFromXmlString(node.StringValue());
        case ValueKind::Array:
        case ValueKind::Class:
        case ValueKind::Other:
            break;
        }
        return {};
    }

    GraphPath path;

private:
    QString Text(const JSONNode &node)
    {
        if (!decoder) {
            return node.StringValue();
        }
        return decoder->decode(node.StringValue().toUtf8());
    }

    // A C++ enumeration cannot hold every int: one it does not name is refused.
    int EnumValue(const TypeInfo &type, const JSONNode &node) const
    {
        const qint64 value = node.IntegerValue();
        if (!type.HoldsEnumValue(value)) {
            throw std::invalid_argument("Value " + std::to_string(value) + " names no " +
                                        type.FullName().toStdString() + " at " +
                                        path.ToString().toStdString());
        }
        return int(value);
    }

    QDateTime Date(const JSONNode &node) const
    {
        try {
            return XmlText::DateFromXmlString(node.StringValue());
        } catch (const std::invalid_argument &error) {
            throw std::invalid_argument(std::string(error.what()) + " at " +
                                        path.ToString().toStdString());
        }
    }

    std::optional<QStringDecoder> decoder;
};

void JSONSerializer::DeSerialize(QObject *object, const QString &rootName, const JSONNode &node)
{
    Reading reading(rootName, std::nullopt);
    DeSerializeRoot(object, rootName, node, reading);
}

void JSONSerializer::DeSerialize(QObject *object, const QString &rootName, const JSONNode &node,
                                 QStringConverter::Encoding encoding)
{
    Reading reading(rootName, encoding);
    DeSerializeRoot(object, rootName, node, reading);
}

void JSONSerializer::DeSerializeRoot(QObject *object, const QString &rootName, const JSONNode &node,
                                     Reading &reading)
{
    if (object == nullptr) {
        throw NilObject(reading.path);
    }
    const JSONNode *root = node.Child(0);
    if (root == nullptr) {
        throw std::invalid_argument("Document without a root node, expected " +
                                    rootName.toStdString());
    }
    if (root->Name().compare(rootName, Qt::CaseInsensitive) != 0) {
        throw SerializationException::WrongRoot(TypeInfo::FromObject(*object).Name(), rootName,
                                                root->Name());
    }
    DeSerializeClass(object, *root, reading);
}

void JSONSerializer::DeSerializeClass(QObject *object, const JSONNode &member, Reading &reading)
{
    if (object == nullptr) {
        throw NilObject(reading.path);
    }
    const Cache::CacheItem &item = cache->ItemFor(*object);
    EnterObject(*object, item, reading.path);
    if (!item.IsSerializable()) {
        throw SerializationException::NotSerializable(item.Name(), reading.path.ToString());
    }
    const QList<PropertyInfo> &properties = item.Properties();
    qsizetype next = 0;
    for (const Cache::PropertyDescriptor &descriptor : item.UsedProperties()) {
        const PropertyInfo &property = properties[descriptor.PropertyIndex()];
        const QString &memberName = MemberName(descriptor, property);
        reading.path.EnterMember(memberName);
        const qsizetype index = member.IndexOf(memberName, next, Qt::CaseInsensitive);
        if (index >= 0) {
            next = index + 1;
            DeSerializeMember(*object, property, descriptor, item.Name(), *member.Child(index),
                              reading);
        } else if (throwIfMissingProperty || descriptor.Required()) {
            throw SerializationException::MissingProperty(item.Name(), property.Name(),
                                                          reading.path.ToString());
        }
        reading.path.Leave();
    }
    reading.path.LeaveObject();
}

void JSONSerializer::DeSerializeMember(QObject &object, const PropertyInfo &property,
                                       const Cache::PropertyDescriptor &descriptor,
                                       const QString &className, const JSONNode &member,
                                       Reading &reading)
{
    switch (property.PropertyType().Kind()) {
    case ValueKind::Array:
        DeSerializeArray(member, object, property, descriptor.ArrayElementName(),
                         descriptor.Polymorphic(), reading);
        break;
    case ValueKind::Class:
        DeSerializeObject(object, property, descriptor.Polymorphic(), className, member, reading);
        break;
    case ValueKind::Other:
        break;
    default:
        property.SetValue(object, reading.Value(property.PropertyType(), member));
        break;
    }
}

void JSONSerializer::DeSerializeObject(QObject &object, const PropertyInfo &property,
                                       bool polymorphic, const QString &className,
                                       const JSONNode &member, Reading &reading)
{
    // A nil object is written as a member without children; {} and null read the same.
    if (member.ChildCount() == 0) {
        property.SetObject(object, nullptr);
        return;
    }
    const Cache::CacheItem &item = ClassToCreate(property.PropertyType(), polymorphic, member,
                                                 className, property.Name(), reading.path);
    property.SetObject(object, NewChild(item, object, reading.path));
    // Filled as the property gives it back, stored first: a failure inside leaves it in place.
    DeSerializeClass(property.Value(object).value<QObject *>(), member, reading);
}

void JSONSerializer::DeSerializeArray(const JSONNode &member, QObject &object,
                                      const PropertyInfo &property, const QString &elementName,
                                      bool polymorphic, Reading &reading)
{
    const QString &name = ElementName(elementName);
    const TypeInfo elementType = property.PropertyType().GetElementType();
    const ValueKind elementKind = elementType.Kind();
    if (elementKind == ValueKind::Array || elementKind == ValueKind::Other ||
        member.ChildCount() == 0) {
        return;
    }
    // Qt hands out a copy of the list: append to it, and store it back also when an element
    // fails, so that the elements read before the failure stay.
    QVariant list = property.Value(object);
    auto elements = list.view<QSequentialIterable>();
    // Elements of the list's own type go in without a conversion.
    const QMetaType storedType = elements.metaContainer().valueMetaType();
    try {
        qsizetype index = 0;
        for (qsizetype position = 0; position < member.ChildCount(); ++position) {
            const JSONNode &child = *member.Child(position);
            if (child.Name().compare(name, Qt::CaseInsensitive) != 0) {
                continue;
            }
            reading.path.EnterElement(name, index++);
            if (elementKind == ValueKind::Class) {
                const Cache::CacheItem &item =
                    ClassToCreate(elementType, polymorphic, child, property.Name(), property.Name(),
                                  reading.path);
                QObject *element = NewChild(item, object, reading.path);
                elements.addValue(QVariant(storedType, static_cast<const void *>(&element)));
                DeSerializeClass(element, child, reading);
            } else {
                elements.addValue(reading.Value(elementType, child));
            }
            reading.path.Leave();
        }
    } catch (...) {
        property.SetValue(object, list);
        throw;
    }
    property.SetValue(object, list);
}

const Cache::CacheItem &JSONSerializer::ClassToCreate(const TypeInfo &declaredType,
                                                      bool polymorphic, const JSONNode &member,
                                                      const QString &className,
                                                      const QString &propertyName,
                                                      const GraphPath &path)
{
    if (!polymorphic) {
        return cache->ItemFor(declaredType);
    }
    const JSONNode *classType = member.Child(u"ClassType", Qt::CaseInsensitive);
    const QString typeName = classType != nullptr ? classType->StringValue() : QString();
    if (typeName.isEmpty()) {
        throw SerializationException::MissingClassType(className, propertyName, path.ToString());
    }
    const Cache::CacheItem *item = cache->Find(typeName);
    if (item == nullptr) {
        throw SerializationException::UnknownClass(className, typeName, path.ToString());
    }
    // Checked before anything is created: Qt would refuse to store the object silently.
    if (!item->Type().IsClass() ||
        !item->Type().MetaObject()->inherits(declaredType.MetaObject())) {
        throw std::invalid_argument(
            "Class " + typeName.toStdString() + " named by ClassType is no " +
            declaredType.FullName().toStdString() + " at " + path.ToString().toStdString());
    }
    return *item;
}

} // namespace JSONSerialization
