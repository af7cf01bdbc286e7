#include "JSONSerializer.h"

#include "Currency.h"
#include "GraphPath.h"
#include "PropertyInfo.h"
#include "SerializationException.h"
#include "XmlText.h"

#include <QColor>
#include <QDateTime>
#include <QSequentialIterable>
#include <stdexcept>

namespace JSONSerialization {

namespace {

std::invalid_argument NilObject(const GraphPath &path)
{
    return std::invalid_argument("Nil object at " + path.ToString().toStdString());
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
    cache.AddKnownClass(type);
}

void JSONSerializer::SerializeClass(const QObject *object, JSONNode &target, bool withClassInfo,
                                    GraphPath &path)
{
    if (object == nullptr) {
        throw NilObject(path);
    }
    const Cache::CacheItem &item = cache.ItemFor(*object);
    if (!path.EnterObject(*object)) {
        throw SerializationException::Cycle(item.Name(), path.ToString());
    }
    if (path.ObjectDepth() > GraphPath::MaximumDepth) {
        throw SerializationException::TooDeep(item.Name(), GraphPath::MaximumDepth,
                                              path.ToString());
    }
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
        const QString &memberName =
            descriptor.PropertyRename().isEmpty() ? property.Name() : descriptor.PropertyRename();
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
    static const QString defaultElementName = QStringLiteral("Value");
    const QString &name = elementName.isEmpty() ? defaultElementName : elementName;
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

} // namespace JSONSerialization
