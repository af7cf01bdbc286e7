#include "ValueKindRule.h"

#include "DocumentSink.h"
#include "ParsedNode.h"
#include "PropertyAccess.h"
#include "ReadingContext.h"
#include "orlenta/serialization/Currency.h"
#include "orlenta/serialization/JSONNode.h"
#include "orlenta/serialization/XmlText.h"

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <array>
#include <limits>
#include <string>
#include <type_traits>

namespace JSONSerialization {

namespace {

// Each kind's value into a document and back out of a node. Read takes the declared type and the
// context, which only some kinds need.
struct Int32Kind
{
    using Type = int;
    static void Write(DocumentSink &sink, int value, const TypeInfo & /*type*/)
    {
        sink.Integer(value);
    }
    template <typename Node>
    static int Read(const Node &node, const TypeInfo & /*type*/, ReadingContext & /*context*/)
    {
        return int(node.IntegerValue());
    }
};

struct Int64Kind
{
    using Type = qint64;
    // As decimal text: a double, which readers often turn numbers into, loses digits beyond
    // 2^53.
    static void Write(DocumentSink &sink, qint64 value, const TypeInfo & /*type*/)
    {
        // 9007199254740993, which is 2^53 + 1, would come back from a double as 9007199254740992.
        sink.Text(QString::number(value));
    }
    template <typename Node>
    static qint64 Read(const Node &node, const TypeInfo & /*type*/, ReadingContext &context)
    {
        // A document may also hold the value as a plain number; only text needs parsing.
        if (node.Type() != JSONNode::Kind::String) {
            return node.IntegerValue();
        }
        const QString text = node.StringValue();
        bool ok = false;
        const qint64 value = QStringView(text).trimmed().toLongLong(&ok);
        // Text such as "12x", an empty text and 9223372036854775808, one beyond the largest value,
        // all fail here instead of passing as 0.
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
    static void Write(DocumentSink &sink, bool value, const TypeInfo & /*type*/)
    {
        sink.Boolean(value);
    }
    template <typename Node>
    static bool Read(const Node &node, const TypeInfo & /*type*/, ReadingContext & /*context*/)
    {
        return node.BooleanValue();
    }
};

struct StringKind
{
    using Type = QString;
    static void Write(DocumentSink &sink, const QString &value, const TypeInfo & /*type*/)
    {
        sink.Text(value);
    }
    template <typename Node>
    static QString Read(const Node &node, const TypeInfo & /*type*/, ReadingContext &context)
    {
        return context.Text(node);
    }
};

struct SingleKind
{
    using Type = float;
    static void Write(DocumentSink &sink, float value, const TypeInfo & /*type*/)
    {
        sink.Double(double(value));
    }
    template <typename Node>
    static float Read(const Node &node, const TypeInfo & /*type*/, ReadingContext & /*context*/)
    {
        return float(node.DoubleValue());
    }
};

struct DoubleKind
{
    using Type = double;
    static void Write(DocumentSink &sink, double value, const TypeInfo & /*type*/)
    {
        sink.Double(value);
    }
    template <typename Node>
    static double Read(const Node &node, const TypeInfo & /*type*/, ReadingContext & /*context*/)
    {
        return node.DoubleValue();
    }
};

struct CurrencyKind
{
    using Type = Currency;
    static void Write(DocumentSink &sink, Currency value, const TypeInfo & /*type*/)
    {
        sink.Double(value.ToDouble());
    }
    template <typename Node>
    static Currency Read(const Node &node, const TypeInfo & /*type*/, ReadingContext & /*context*/)
    {
        return Currency::FromDouble(node.DoubleValue());
    }
};

struct DateKind
{
    using Type = QDateTime;
    static void Write(DocumentSink &sink, const QDateTime &value, const TypeInfo & /*type*/)
    {
        sink.Text(XmlText::DateToXmlString(value));
    }
    template <typename Node>
    static QDateTime Read(const Node &node, const TypeInfo & /*type*/, ReadingContext &context)
    {
        // Malformed or out-of-range text is thrown on as the context's refusal, with the parser's
        // wording kept. An empty text is no failure: it gives an invalid QDateTime, which Write
        // turns into an empty text again.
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
    static void Write(DocumentSink &sink, const QColor &value, const TypeInfo & /*type*/)
    {
        sink.Text(XmlText::ColorToXmlString(value));
    }
    template <typename Node>
    static QColor Read(const Node &node, const TypeInfo & /*type*/, ReadingContext & /*context*/)
    {
        // Nothing is refused here: a text that is not eight characters long gives black, and a
        // character that is no hex digit ends its channel's number early.
        return XmlText::ColorFromXmlString(node.StringValue());
    }
};

// An enumeration passes as the integer of its size; the type says whether it is unsigned.
template <typename Integer> struct EnumerationKind
{
    using Type = Integer;
    using Unsigned = std::make_unsigned_t<Integer>;
    static constexpr bool wide = sizeof(Integer) == sizeof(qint64);

    static bool IsUnsigned(const TypeInfo &type)
    {
        return type.MetaType().flags().testFlag(QMetaType::IsUnsignedEnumeration);
    }
    // A value that fits 32 bits as the value converted to a 32-bit integer, so an unsigned
    // 32-bit value of 2^31 or more is negative; a 64-bit value beyond that in full, as a signed
    // 64-bit integer of the same bits.
    static void Write(DocumentSink &sink, Integer value, const TypeInfo &type)
    {
        if (sizeof(Integer) < sizeof(qint32) && IsUnsigned(type)) {
            sink.Integer(qint64(Unsigned(value)));
        } else {
            sink.Integer(qint64(value));
        }
    }
    // A negative number for an unsigned type of 32 or 64 bits is what Write makes of a value
    // with the top bit set: the same bits stand for that value.
    template <typename Node>
    static Integer Read(const Node &node, const TypeInfo &type, ReadingContext &context)
    {
        const qint64 value = node.IntegerValue();
        bool holds = false;
        if (sizeof(Integer) >= sizeof(qint32) && value < 0 &&
            value >= qint64(std::numeric_limits<Integer>::min()) && IsUnsigned(type)) {
            // The values above the signed 64-bit range go with all of it: only a type that
            // holds every value up to there holds them.
            holds = type.HoldsEnumValue(wide ? std::numeric_limits<qint64>::max()
                                             : qint64(Unsigned(value)));
        } else {
            holds = type.HoldsEnumValue(value);
        }
        if (!holds) {
            throw context.Refusal("Value " + std::to_string(value) + " is beyond what " +
                                  type.FullName().toStdString() + " can hold");
        }
        return static_cast<Integer>(value);
    }
};

template <typename Kind, typename Node> constexpr ValueKindRule::Reading<Node> ReadingOf()
{
    using Type = typename Kind::Type;
    return {
        [](QObject &object, const PropertyAccess &access, const TypeInfo &type, const Node &node,
           ReadingContext &context) {
            const Type value = Kind::Read(node, type, context);
            access.Write(object, &value);
        },
        [](const QMetaSequence &list, void *container, const TypeInfo &type, const Node &node,
           ReadingContext &context) {
            const Type value = Kind::Read(node, type, context);
            list.addValueAtEnd(container, &value);
        },
    };
}

template <typename Kind> constexpr ValueKindRule RuleOf()
{
    using Type = typename Kind::Type;
    return {
        [](const QObject &object, const PropertyAccess &access, const TypeInfo &type,
           DocumentSink &sink) {
            Type value{};
            access.Read(object, &value);
            Kind::Write(sink, value, type);
        },
        [](const QMetaSequence &list, const void *container, qsizetype index, const TypeInfo &type,
           DocumentSink &sink) {
            Type value{};
            list.valueAtIndex(container, index, &value);
            Kind::Write(sink, value, type);
        },
        ReadingOf<Kind, JSONNode>(),
        ReadingOf<Kind, ParsedNode>(),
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

// Nine entries, Int32 to Color, stand before the enumerations; a kind added to that part of the
// table must raise this number too.
constexpr std::size_t firstEnumeration = 9;

} // namespace

// The result points into the constant table, so it may be kept for the whole run. An enumeration
// is picked by size alone, 4 bytes leading to entry 9 + 2 = 11; whether it is unsigned is left to
// EnumerationKind.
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
        // Relies on ValueKind numbering these kinds from 0 in the order of the table; a kind
        // without an entry must return above.
        return &rules[std::size_t(type.Kind())];
    }
}

} // namespace JSONSerialization
