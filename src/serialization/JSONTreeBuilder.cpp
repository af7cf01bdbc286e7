#include "JSONTreeBuilder.h"

#include "ParsedNode.h"
#include "Utf8Text.h"

#include <cstdint>
#include <vector>

namespace JSONSerialization {

JSONNode JSONTreeBuilder::Build(const ParsedNode &top)
{
    struct Open
    {
        const ParsedNode *source;
        JSONNode *target;
        qsizetype next;
    };
    JSONNode tree;
    Fill(tree, top);
    // Children are reserved in full before the first is added, so an open node never moves.
    std::vector<Open> open{{&top, &tree, 0}};
    while (!open.empty()) {
        Open &current = open.back();
        if (current.next == current.source->ChildCount()) {
            open.pop_back();
            continue;
        }
        const ParsedNode &source = *current.source->Child(current.next++);
        JSONNode &node = current.target->children.emplace_back();
        node.name = Name(source.Utf8Name());
        Fill(node, source);
        if (source.ChildCount() > 0) {
            open.push_back({&source, &node, 0});
        }
    }
    return tree;
}

void JSONTreeBuilder::Fill(JSONNode &node, const ParsedNode &source)
{
    switch (source.Type()) {
    case JSONNode::Kind::String:
        // Kept in UTF-8 where decoding gives back the very bytes: valid UTF-8.
        if (const std::string_view utf8 = source.Utf8Text(); Utf8Text::IsValid(utf8)) {
            Set(node, JSONNode::Kind::String, QByteArray(utf8.data(), qsizetype(utf8.size())));
        } else {
            node.SetStringValue(source.StringValue());
        }
        break;
    case JSONNode::Kind::Integer:
        Set(node, JSONNode::Kind::Integer, source.IntegerValue());
        break;
    case JSONNode::Kind::Double:
        Set(node, JSONNode::Kind::Double, source.DoubleValue());
        break;
    case JSONNode::Kind::Boolean:
        Set(node, JSONNode::Kind::Boolean, source.BooleanValue());
        break;
    case JSONNode::Kind::Object:
        node.MakeObject();
        break;
    case JSONNode::Kind::Array:
        node.MakeArray();
        break;
    case JSONNode::Kind::Null:
        break;
    }
    if (source.ChildCount() > 0) {
        node.children.reserve(std::size_t(source.ChildCount()));
    }
}

QString JSONTreeBuilder::Name(std::string_view utf8)
{
    // Elements of arrays have none.
    if (utf8.empty()) {
        return {};
    }
    // FNV-1a over the name's bytes.
    std::uint32_t hash = 2166136261U;
    for (const char byte : utf8) {
        hash = (hash ^ std::uint8_t(byte)) * 16777619U;
    }
    SharedName &shared = names[hash % names.size()];
    if (shared.utf8 != utf8) {
        shared.utf8 = utf8;
        shared.name = Utf8Text::Decoded(utf8);
    }
    return shared.name;
}

} // namespace JSONSerialization
