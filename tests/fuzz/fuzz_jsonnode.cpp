// Arbitrary text through JSONNode::Parse; what ToString writes must parse back to the same tree.
#include "JSONNode.h"
#include "JSONParseException.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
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

// JSONNode::Parse reads numbers with RapidJSON's exact path, which has undefined behaviour, and
// gives wrong values, for a zero with an exponent ("0e-85") or a long fraction
// ("0.000000000000000000000000000000000"), and for significant digits that start with those of
// (2^64 - 1) / 10 ("184467440737095516155", "0.184467440737095516159"): it counts the leading
// zeros of a zero. Until the serialization library reads numbers another way, inputs holding
// such a number are skipped, so that the rest of the parser and the writer can still be fuzzed.
bool HitsRapidJsonNumberFault(QByteArrayView text)
{
    const auto isNumberPart = [](char c) {
        return (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-';
    };
    for (qsizetype at = 0; at < text.size();) {
        if (!isNumberPart(text[at])) {
            ++at;
            continue;
        }
        qsizetype end = at;
        while (end < text.size() && isNumberPart(text[end])) {
            ++end;
        }
        const QByteArrayView number = text.sliced(at, end - at);
        const auto exponent =
            std::find_if(number.begin(), number.end(), [](char c) { return c == 'e' || c == 'E'; });
        QByteArray significant;
        for (auto c = number.begin(); c != exponent; ++c) {
            if (*c >= '1' || (*c == '0' && !significant.isEmpty())) {
                significant += *c;
            }
        }
        // A zero leaves RapidJSON's fast path with an exponent or a long fraction.
        constexpr qsizetype LongestFastZero = 20;
        const bool slowZero =
            significant.isEmpty() &&
            (exponent != number.end() || exponent - number.begin() > LongestFastZero);
        if (slowZero || significant.startsWith("1844674407370955161")) {
            return true;
        }
        at = end;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView text(data, qsizetype(size));
    if (HitsRapidJsonNumberFault(text)) {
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
