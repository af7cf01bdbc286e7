#include "ValueKindRule.h"

#include "ReadingContext.h"
#include "orlenta/serialization/Currency.h"
#include "orlenta/serialization/JSONNode.h"
#include "orlenta/serialization/XmlText.h"

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <array>
#include <string>
#include <type_traits>

namespace JSONSerialization {

namespace {

// The property's value in its own type, as QMetaProperty::read and write pass it on without the
// QVariant around it.
void ReadTyped(const QObject &object, const QMetaProperty &property, void *value)
{
    int status = -1;
    std::array<void *, 3> arguments{value, nullptr, &status};
    // Reading changes nothing; Qt's own QMetaProperty::read casts the same way.
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-const-cast)
    QMetaObject::metacall(const_cast<QObject *>(&object), QMetaObject::ReadProperty,
                          property.propertyIndex(), arguments.data());
}

void WriteTyped(QObject &object, const QMetaProperty &property, const void *value)
{
    int status = -1;
    int flags = 0;
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-const-cast): the callee only reads the value.
    std::array<void *, 4> arguments{const_cast<void *>(value), nullptr, &status, &flags};
    QMetaObject::metacall(&object, QMetaObject::WriteProperty, property.propertyIndex(),
                          arguments.data());
}

// Each kind's value as a node and back. Read takes the declared type and the context, which
// only some kinds need.
struct Int32Kind
{
    using Type = int;
    static void Write(JSONNode &node, int value, const TypeInfo & /*type*/)
    {
        node.SetIntegerValue(value);
    }
    static int Read(const JSONNode &node, const TypeInfo & /*type*/, ReadingContext & /*context*/)
    {
        return int(node.IntegerValue());
    }
};

struct Int64Kind
{
    using Type = qint64;
    // As decimal text: a double, which readers often turn numbers into, loses digits beyond
    // 2^53.
    static void Write(JSONNode &node, qint64 value, const TypeInfo & /*type*/)
    {
        node.SetStringValue(QString::number(value));
    }
    static qint64 Read(const JSONNode &node, const TypeInfo & /*type*/, ReadingContext &context)
    {
        if (node.Type() != JSONNode::Kind::String) {
            return node.IntegerValue();
        }
        const QString text = node.StringValue();
        bool ok = false;
        const qint64 value = QStringView(text).trimmed().toLongLong(&ok);
        if (!ok) {
            throw context.Refusal("Malformed 64-bit integer text \"" + text.toStdString() +
                                  "\": expected a decimal integer within 64 bits");
        }
        return value;
    }
};

struct BooleanKind
{
    using Type = bool;
    static void Write(JSONNode &node, bool value, const TypeInfo & /*type*/)
    {
        node.SetBooleanValue(value);
    }
    static bool Read(const JSONNode &node, const TypeInfo & /*type*/, ReadingContext & /*context*/)
    {
        return node.BooleanValue();
    }
};

struct StringKind
{
    using Type = QString;
    static void Write(JSONNode &node, const QString &value, const TypeInfo & /*type*/)
    {
        node.SetStringValue(value);
    }
    static QString Read(const JSONNode &node, const TypeInfo & /*type*/, ReadingContext &context)
    {
        return context.Text(node);
    }
};

struct SingleKind
{
    using Type = float;
    static void Write(JSONNode &node, float value, const TypeInfo & /*type*/)
    {
        node.SetDoubleValue(double(value));
    }
    static float Read(const JSONNode &node, const TypeInfo & /*type*/, ReadingContext & /*context*/)
    {
        return float(node.DoubleValue());
    }
};

struct DoubleKind
{
    using Type = double;
    static void Write(JSONNode &node, double value, const TypeInfo & /*type*/)
    {
        node.SetDoubleValue(value);
    }
    static double Read(const JSONNode &node, const TypeInfo & /*type*/,
                       ReadingContext & /*context*/)
    {
        return node.DoubleValue();
    }
};

struct CurrencyKind
{
    using Type = Currency;
    static void Write(JSONNode &node, Currency value, const TypeInfo & /*type*/)
    {
        node.SetDoubleValue(value.ToDouble());
    }
    static Currency Read(const JSONNode &node, const TypeInfo & /*type*/,
                         ReadingContext & /*context*/)
    {
        return Currency::FromDouble(node.DoubleValue());
    }
};

struct DateKind
{
    using Type = QDateTime;
    static void Write(JSONNode &node, const QDateTime &value, const TypeInfo & /*type*/)
    {
        node.SetStringValue(XmlText::DateToXmlString(value));
    }
    static QDateTime Read(const JSONNode &node, const TypeInfo & /*type*/, ReadingContext &context)
    {
        try {
            return XmlText::DateFromXmlString(node.StringValue());
        } catch (const std::invalid_argument &error) {
            throw context.Refusal(error.what());
        }
    }
};

struct ColorKind
{
    using Type = QColor;
    static void Write(JSONNode &node, const QColor &value, const TypeInfo & /*type*/)
    {
        node.SetStringValue(XmlText::ColorToXmlString(value));
    }
    static QColor Read(const JSONNode &node, const TypeInfo & /*type*/,
                       ReadingContext & /*context*/)
    {
        return XmlText::ColorFromXmlString(node.StringValue());
    }
};

// An enumeration passes as the integer of its size; the type says whether it is unsigned.
template <typename Integer> struct EnumerationKind
{
    using Type = Integer;
    // The value converted to a 32-bit integer.
    static void Write(JSONNode &node, Integer value, const TypeInfo &type)
    {
        const bool isUnsigned = type.MetaType().flags().testFlag(QMetaType::IsUnsignedEnumeration);
        node.SetIntegerValue(isUnsigned ? int(std::make_unsigned_t<Integer>(value)) : int(value));
    }
    static Integer Read(const JSONNode &node, const TypeInfo &type, ReadingContext &context)
    {
        const qint64 value = node.IntegerValue();
        if (!type.HoldsEnumValue(value)) {
            throw context.Refusal("Value " + std::to_string(value) + " is beyond what " +
                                  type.FullName().toStdString() + " can hold");
        }
        return static_cast<Integer>(value);
    }
};

template <typename Kind> constexpr ValueKindRule RuleOf()
{
    using Type = typename Kind::Type;
    return {
        [](const QObject &object, const QMetaProperty &property, const TypeInfo &type,
           JSONNode &node) {
            Type value{};
            ReadTyped(object, property, &value);
            Kind::Write(node, value, type);
        },
        [](const QMetaSequence &list, const void *container, qsizetype index, const TypeInfo &type,
           JSONNode &node) {
            Type value{};
            list.valueAtIndex(container, index, &value);
            Kind::Write(node, value, type);
        },
        [](QObject &object, const QMetaProperty &property, const TypeInfo &type,
           const JSONNode &node, ReadingContext &context) {
            const Type value = Kind::Read(node, type, context);
            WriteTyped(object, property, &value);
        },
        [](const QMetaSequence &list, void *container, const TypeInfo &type, const JSONNode &node,
           ReadingContext &context) {
            const Type value = Kind::Read(node, type, context);
            list.addValueAtEnd(container, &value);
        },
    };
}

// By ValueKind, up to Color; then the enumerations by their size.
constexpr std::array<ValueKindRule, 13> rules{
    RuleOf<Int32Kind>(),
    RuleOf<Int64Kind>(),
    RuleOf<BooleanKind>(),
    RuleOf<StringKind>(),
    RuleOf<SingleKind>(),
    RuleOf<DoubleKind>(),
    RuleOf<CurrencyKind>(),
    RuleOf<DateKind>(),
    RuleOf<ColorKind>(),
    RuleOf<EnumerationKind<qint8>>(),
    RuleOf<EnumerationKind<qint16>>(),
    RuleOf<EnumerationKind<qint32>>(),
    RuleOf<EnumerationKind<qint64>>(),
};

constexpr std::size_t firstEnumeration = 9;

} // namespace

const ValueKindRule *ValueKindRule::For(const TypeInfo &type)
{
    switch (type.Kind()) {
    case ValueKind::Array:
    case ValueKind::Class:
    case ValueKind::Other:
        return nullptr;
    case ValueKind::Enumeration:
        switch (type.MetaType().sizeOf()) {
        case 1:
            return &rules[firstEnumeration];
        case 2:
            return &rules[firstEnumeration + 1];
        case 4:
            return &rules[firstEnumeration + 2];
        case 8:
            return &rules[firstEnumeration + 3];
        default:
            return nullptr;
        }
    default:
        return &rules[std::size_t(type.Kind())];
    }
}

} // namespace JSONSerialization
