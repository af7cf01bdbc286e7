#include "ParsedNode.h"

#include "NodeScalar.h"
#include "Utf8Text.h"

#include <algorithm>

namespace JSONSerialization {

// With 8-byte pointers, the name pointer and two 32-bit lengths take 16 bytes, and the variant's
// 8-byte payload with its padded index takes the other 16.
static_assert(sizeof(void *) != 8 || sizeof(ParsedNode) == 32, "a parsed node grew");

namespace {

// Below this, a UTF-8 byte and a UTF-16 unit stand for the same character and can be compared
// directly.
constexpr char16_t asciiEnd = 0x80;

// Folding A to Z is enough, because HasName calls this only when both units are ASCII.
char16_t Folded(char16_t unit)
{
    return unit >= u'A' && unit <= u'Z' ? char16_t(unit - u'A' + u'a') : unit;
}

} // namespace

// The scalar as the JSONNode that JSONNode::Parse makes holds it.
NodeScalar::Value ParsedNode::Scalar() const
{
    return std::visit(
        [this](const auto &alternative) -> NodeScalar::Value {
            using Alternative = std::decay_t<decltype(alternative)>;
            if constexpr (std::is_same_v<Alternative, Text>) {
                return Utf8Text::Decoded(std::string_view(alternative.bytes, length));
            } else if constexpr (std::is_same_v<Alternative, Members> ||
                                 std::is_same_v<Alternative, Elements>) {
                return std::monostate();
            } else {
                return alternative;
            }
        },
        value);
}

bool ParsedNode::HasName(QStringView other, Qt::CaseSensitivity sensitivity) const
{
    // While both sides are ASCII, characters compare one by one, as QString compares them, and
    // a side that ends first has fewer characters; past that, the name compares as the QString
    // that JSONNode::Parse makes of it.
    const std::size_t common = std::min(std::size_t(nameLength), std::size_t(other.size()));
    for (std::size_t index = 0; index < common; ++index) {
        const auto byte = char16_t(static_cast<unsigned char>(name[index]));
        const char16_t unit = other[qsizetype(index)].unicode();
        // Past ASCII, positions no longer line up: "é" is two bytes but one unit. Case folding can
        // also cross the border, so the whole name is compared again as a QString.
        if (byte >= asciiEnd || unit >= asciiEnd) {
            return QStringView(Name()).compare(other, sensitivity) == 0;
        }
        if (byte != unit && (sensitivity == Qt::CaseSensitive || Folded(byte) != Folded(unit))) {
            return false;
        }
    }
    // The common part matched, so only the lengths decide: "abc" against "ab" passes two steps,
    // then fails on 3 against 2.
    return nameLength == std::size_t(other.size());
}

QString ParsedNode::Name() const
{
    return Utf8Text::Decoded(Utf8Name());
}

const ParsedNode *ParsedNode::Child(qsizetype index) const
{
    const std::span<const ParsedNode> children = Children();
    if (index < 0 || std::size_t(index) >= children.size()) {
        return nullptr;
    }
    return &children[std::size_t(index)];
}

const ParsedNode *ParsedNode::Child(QStringView childName, Qt::CaseSensitivity sensitivity) const
{
    // Among children of the same name, the first wins.
    for (const ParsedNode &child : Children()) {
        if (child.HasName(childName, sensitivity)) {
            return &child;
        }
    }
    return nullptr;
}

qsizetype ParsedNode::IndexOfElsewhere(QStringView childName, std::string_view childUtf8,
                                       qsizetype from, Qt::CaseSensitivity sensitivity) const
{
    const std::span<const ParsedNode> children = Children();
    const auto count = qsizetype(children.size());
    const bool tried = from >= 0 && from < count;
    // From the child after from to the end, then from the first child up to from; from the
    // first child on when from is out of range.
    qsizetype index = tried ? from : count - 1;
    for (qsizetype left = tried ? count - 1 : count; left > 0; --left) {
        index = index + 1 == count ? 0 : index + 1;
        if (children[std::size_t(index)].HasName(childName, childUtf8, sensitivity)) {
            return index;
        }
    }
    return -1;
}

QString ParsedNode::StringValue() const
{
    if (const auto *text = std::get_if<Text>(&value)) {
        return Utf8Text::Decoded(std::string_view(text->bytes, length));
    }
    return NodeScalar::Text(Scalar());
}

qint64 ParsedNode::IntegerValue() const
{
    if (const auto *integer = std::get_if<qint64>(&value)) {
        return *integer;
    }
    return NodeScalar::Integer(Scalar());
}

double ParsedNode::DoubleValue() const
{
    if (const auto *real = std::get_if<double>(&value)) {
        return *real;
    }
    return NodeScalar::Real(Scalar());
}

bool ParsedNode::BooleanValue() const
{
    return NodeScalar::Boolean(Scalar());
}

} // namespace JSONSerialization
