#pragma once

#include "orlenta/serialization/JSONNode.h"

#include <span>
#include <string_view>
#include <variant>

namespace JSONSerialization {

// A node of a ParsedDocument: what the reader asks of a JSONNode, answered alike, from names and
// texts that stay UTF-8 inside the parsed text and children that lie side by side.
class ParsedNode
{
public:
    JSONNode::Kind Type() const { return kind; }
    // Whether the node is named other, compared as the QString JSONNode::Parse makes of the
    // name compares.
    bool HasName(QStringView other, Qt::CaseSensitivity sensitivity) const;
    QString Name() const;
    std::string_view Utf8Name() const { return name; }

    qsizetype ChildCount() const { return qsizetype(Children().size()); }
    // nullptr when out of range.
    const ParsedNode *Child(qsizetype index) const;
    // As JSONNode::Child and JSONNode::IndexOf.
    const ParsedNode *Child(QStringView childName, Qt::CaseSensitivity sensitivity) const;
    qsizetype IndexOf(QStringView childName, qsizetype from, Qt::CaseSensitivity sensitivity) const;

    // As JSONNode's accessors.
    QString StringValue() const;
    qint64 IntegerValue() const;
    double DoubleValue() const;
    bool BooleanValue() const;

private:
    friend class ParsedDocument;

    std::span<const ParsedNode> Children() const;

    std::string_view name;
    JSONNode::Kind kind = JSONNode::Kind::Null;
    std::variant<std::monostate, std::string_view, qint64, double, bool,
                 std::span<const ParsedNode>>
        value;
};

} // namespace JSONSerialization
