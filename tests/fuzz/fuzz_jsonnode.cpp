// Arbitrary text through JSONNode::Parse; what ToString writes must parse back to the same tree.
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <orlenta/serialization/JSONNode.h>
#include <orlenta/serialization/JSONParseException.h>
#include <utility>
#include <vector>

using JSONSerialization::JSONNode;

namespace {

bool SameValue(const JSONNode &a, const JSONNode &b)
{
    // A number too large for a double reads as infinity, which is written as null, as JSON has
    // no infinities.
    if (a.Type() == JSONNode::Kind::Double && !std::isfinite(a.DoubleValue())) {
        return b.Type() == JSONNode::Kind::Null;
    }
    if (a.Type() != b.Type()) {
        return false;
    }
    switch (a.Type()) {
    case JSONNode::Kind::String:
        return a.StringValue() == b.StringValue();
    case JSONNode::Kind::Integer:
        return a.IntegerValue() == b.IntegerValue();
    case JSONNode::Kind::Boolean:
        return a.BooleanValue() == b.BooleanValue();
    // Bit for bit, so that -0.0 and 0.0 are told apart.
    case JSONNode::Kind::Double:
        return std::bit_cast<quint64>(a.DoubleValue()) == std::bit_cast<quint64>(b.DoubleValue());
    default:
        return true;
    }
}

// Without recursion: the trees may be nested as deep as the text allows.
bool SameTree(const JSONNode &first, const JSONNode &second)
{
    std::vector<std::pair<const JSONNode *, const JSONNode *>> pending{{&first, &second}};
    while (!pending.empty()) {
        const auto [a, b] = pending.back();
        pending.pop_back();
        if (a->Name() != b->Name() || !SameValue(*a, *b) || a->ChildCount() != b->ChildCount()) {
            return false;
        }
        for (qsizetype i = 0; i < a->ChildCount(); ++i) {
            pending.emplace_back(a->Child(i), b->Child(i));
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    JSONNode tree;
    try {
        tree = JSONNode::Parse(QByteArrayView(data, qsizetype(size)));
    } catch (const JSONSerialization::JSONParseException &) {
        return 0;
    }
    for (const auto format : {JSONNode::Format::Compact, JSONNode::Format::Indented}) {
        if (!SameTree(tree, JSONNode::Parse(tree.ToString(format)))) {
            __builtin_trap();
        }
    }
    return 0;
}
