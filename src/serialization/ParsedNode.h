#pragma once

#include "NodeScalar.h"
#include "orlenta/serialization/JSONNode.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <variant>

namespace JSONSerialization {

// A node of a ParsedDocument: what the reader asks of a JSONNode, answered alike, from names and
// texts that stay UTF-8 inside the parsed text and children that lie side by side.
class ParsedNode
{
public:
    // The alternatives of the value stand in the order of the kinds.
    JSONNode::Kind Type() const { return JSONNode::Kind(value.index()); }
    // Whether the node is named other, compared as the QString JSONNode::Parse makes of the
    // name compares.
    bool HasName(QStringView other, Qt::CaseSensitivity sensitivity) const;
    // The same, with other also in UTF-8: a name of the very same bytes matches at once.
    bool HasName(QStringView other, std::string_view otherUtf8,
                 Qt::CaseSensitivity sensitivity) const
    {
        return SameBytes(otherUtf8) || HasName(other, sensitivity);
    }
    QString Name() const;
    std::string_view Utf8Name() const { return {name, nameLength}; }

    qsizetype ChildCount() const { return qsizetype(Children().size()); }
    // nullptr when out of range.
    const ParsedNode *Child(qsizetype index) const;
    // As JSONNode::Child and JSONNode::IndexOf; IndexOf takes the name also in UTF-8.
    const ParsedNode *Child(QStringView childName, Qt::CaseSensitivity sensitivity) const;
    qsizetype IndexOf(QStringView childName, std::string_view childUtf8, qsizetype from,
                      Qt::CaseSensitivity sensitivity) const
    {
        // A document written by the serializer holds its members in the order they are looked
        // up in, so the child at from is nearly always the one: that is tried here, inline.
        const std::span<const ParsedNode> children = Children();
        if (from >= 0 && std::size_t(from) < children.size() &&
            children[std::size_t(from)].HasName(childName, childUtf8, sensitivity)) {
            return from;
        }
        return IndexOfElsewhere(childName, childUtf8, from, sensitivity);
    }

    // The bytes of a text; empty for the other kinds.
    std::string_view Utf8Text() const
    {
        const auto *text = std::get_if<Text>(&value);
        return text != nullptr ? std::string_view(text->bytes, length) : std::string_view();
    }
    // As JSONNode's accessors.
    QString StringValue() const;
    qint64 IntegerValue() const;
    double DoubleValue() const;
    bool BooleanValue() const;

private:
    friend class ParsedDocument;

    // Where a text's bytes or a container's children start; length counts them.
    struct Text
    {
        const char *bytes;
    };
    struct Members
    {
        const ParsedNode *first;
    };
    struct Elements
    {
        const ParsedNode *first;
    };

    // Member names are short, and most differ from the one looked for in length or first
    // byte: a loop here costs less than a call to memcmp.
    bool SameBytes(std::string_view other) const
    {
        if (nameLength != other.size()) {
            return false;
        }
        for (std::size_t index = 0; index < nameLength; ++index) {
            if (name[index] != other[index]) {
                return false;
            }
        }
        return true;
    }
    std::span<const ParsedNode> Children() const
    {
        if (const auto *members = std::get_if<Members>(&value)) {
            return {members->first, length};
        }
        if (const auto *elements = std::get_if<Elements>(&value)) {
            return {elements->first, length};
        }
        return {};
    }
    // IndexOf's search among the children other than the one at from, which it has tried.
    qsizetype IndexOfElsewhere(QStringView childName, std::string_view childUtf8, qsizetype from,
                               Qt::CaseSensitivity sensitivity) const;
    NodeScalar::Value Scalar() const;

    // 32 bytes a node: documents of many small values are mostly nodes, and the lengths are
    // RapidJSON's own 32-bit sizes.
    const char *name = nullptr;
    std::uint32_t nameLength = 0;
    std::uint32_t length = 0;
    std::variant<std::monostate, Text, qint64, double, bool, Members, Elements> value;
};

} // namespace JSONSerialization
