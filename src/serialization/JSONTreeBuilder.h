#pragma once

#include "orlenta/serialization/JSONNode.h"

#include <array>
#include <string>
#include <string_view>

namespace JSONSerialization {

class ParsedNode;

// Grows a JSONNode tree from a parsed document, so that JSONNode::Parse reads a text exactly as
// the serializer's own text reader does. A heap stack of open containers keeps nesting depth
// away from the call stack, and each child list is reserved once.
class JSONTreeBuilder
{
public:
    JSONNode Build(const ParsedNode &top);

private:
    struct SharedName
    {
        std::string utf8;
        QString name;
    };

    // The node's value, and room for its children.
    static void Fill(JSONNode &node, const ParsedNode &source);
    // The scalar of a node that holds nothing yet, put in its place at once.
    template <typename Value> static void Set(JSONNode &node, JSONNode::Kind kind, Value value)
    {
        node.kind = kind;
        node.value.emplace<Value>(std::move(value));
    }
    // Member names repeat throughout a document: a name met recently is decoded once and
    // shared. A small table with one place per hash keeps memory bounded whatever the names.
    QString Name(std::string_view utf8);

    std::array<SharedName, 256> names;
};

} // namespace JSONSerialization
