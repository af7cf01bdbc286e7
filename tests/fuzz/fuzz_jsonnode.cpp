// Arbitrary text through JSONNode::Parse; what ToString writes must parse back to the same tree.
#include "JSONNode.h"
#include "JSONParseException.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

using JSONSerialization::JSONNode;

namespace {

bool SameScalar(const JSONNode &a, const JSONNode &b)
{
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
        if (a->Name() != b->Name() || a->Type() != b->Type() ||
            a->ChildCount() != b->ChildCount() || !SameScalar(*a, *b)) {
            return false;
        }
        for (qsizetype i = 0; i < a->ChildCount(); ++i) {
            pending.emplace_back(a->Child(i), b->Child(i));
        }
    }
    return true;
}

// JSONNode::Parse reads numbers with RapidJSON's exact path, which has undefined behaviour for
// a zero with an exponent ("0e-85", "-0.00E30"): it counts the leading zeros of a zero. Until
// the serialization library reads numbers another way, such inputs are skipped, so that the
// rest of the parser and writer can still be fuzzed.
bool HasZeroWithExponent(QByteArrayView text)
{
    bool inNumber = false;
    bool onlyZeros = true;
    for (const char c : text) {
        if ((c == 'e' || c == 'E') && inNumber && onlyZeros) {
            return true;
        }
        const bool numberPart = (c >= '0' && c <= '9') || c == '.';
        if (numberPart && !inNumber) {
            onlyZeros = true;
        }
        onlyZeros = onlyZeros && (!numberPart || c == '0' || c == '.');
        inNumber = numberPart;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView text(data, qsizetype(size));
    if (HasZeroWithExponent(text)) {
        return 0;
    }
    JSONNode tree;
    try {
        tree = JSONNode::Parse(text);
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
