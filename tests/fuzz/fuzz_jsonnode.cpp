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

// Whether number (a JSON number's text) avoids RapidJSON's exact slow path: an integer of at
// most 19 digits, or at most 15 significant digits scaled by at most 10^22 either way.
bool TakesRapidJsonFastPath(QByteArrayView number)
{
    constexpr int LongestExactInteger = 19;
    constexpr int LongestFastSignificand = 15;
    constexpr int LargestFastPower = 22;
    int significant = 0;
    int fractionDigits = 0;
    bool inFraction = false;
    qsizetype at = 0;
    for (; at < number.size() && number[at] != 'e' && number[at] != 'E'; ++at) {
        const char c = number[at];
        inFraction = inFraction || c == '.';
        if (c >= '0' && c <= '9') {
            fractionDigits += inFraction ? 1 : 0;
            significant += (c != '0' || significant > 0) ? 1 : 0;
        }
    }
    const bool hasExponent = at < number.size();
    if (!inFraction && !hasExponent) {
        return at <= LongestExactInteger;
    }
    int exponent = 0;
    bool negative = false;
    for (++at; at < number.size(); ++at) {
        negative = negative || number[at] == '-';
        if (number[at] >= '0' && number[at] <= '9') {
            exponent = std::min(exponent * 10 + (number[at] - '0'), 1000);
        }
    }
    const int power = (negative ? -exponent : exponent) - fractionDigits;
    return significant <= LongestFastSignificand && std::abs(power) <= LargestFastPower;
}

// JSONNode::Parse reads numbers with RapidJSON's exact path, whose slow part has undefined
// behaviour and gives wrong values: it counts the leading zeros of a zero ("0e-85" reads as
// -3.8e-211), mishandles digits starting like (2^64 - 1) / 10 ("184467440737095516155" reads
// as -2.4e-125) and reads past a table of powers ("1333333333333333333333e300" reads as
// -4.1e-296). Until the serialization library reads numbers another way, inputs with a number
// off the fast path are skipped, so that the rest of the parser and the writer can be fuzzed.
bool HasSlowNumber(QByteArrayView text)
{
    const auto isNumberPart = [](char c) {
        return (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-';
    };
    for (qsizetype at = 0; at < text.size();) {
        qsizetype end = at;
        while (end < text.size() && isNumberPart(text[end])) {
            ++end;
        }
        if (end > at && !TakesRapidJsonFastPath(text.sliced(at, end - at))) {
            return true;
        }
        at = end + 1;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView text(data, qsizetype(size));
    if (HasSlowNumber(text)) {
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
