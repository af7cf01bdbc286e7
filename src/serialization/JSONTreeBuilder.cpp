#include "JSONTreeBuilder.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <iterator>
#include <limits>
#include <utility>

namespace JSONSerialization {

namespace {

// The value of a JSON number that std::from_chars finds beyond the range of a double: infinity
// when its magnitude is above the largest double, zero when below the smallest, either signed.
double BeyondDouble(std::string_view number)
{
    const bool negative = number.starts_with('-');
    const std::size_t exponentAt = std::min(number.find_first_of("eE"), number.size());
    std::string_view digits = number.substr(0, exponentAt);
    digits.remove_prefix(negative ? 1 : 0);
    // The power of ten of the first significant digit: JSON allows a leading zero only as the
    // whole integer part, which then carries no significant digit.
    const std::size_t point = std::min(digits.find('.'), digits.size());
    qint64 power = 0;
    if (!digits.starts_with('0')) {
        power = qint64(point) - 1;
    } else if (const std::size_t first = digits.find_first_not_of("0.");
               first != std::string_view::npos) {
        power = -qint64(first - point);
    }
    // Saturated well beyond any difference that counts, and far from overflowing.
    constexpr qint64 ExponentLimit = qint64(1) << 40;
    qint64 exponent = 0;
    for (const char c : number.substr(std::min(exponentAt + 1, number.size()))) {
        if (c >= '0' && c <= '9') {
            exponent = std::min(exponent * 10 + (c - '0'), ExponentLimit);
        }
    }
    if (number.find('-', exponentAt) != std::string_view::npos) {
        exponent = -exponent;
    }
    const double magnitude = power + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    return negative ? -magnitude : magnitude;
}

} // namespace

JSONNode JSONTreeBuilder::Result()
{
    return pending.empty() ? JSONNode() : std::move(pending.front());
}

JSONNode &JSONTreeBuilder::NextValue()
{
    return pending.emplace_back(std::exchange(pendingName, QString()));
}

bool JSONTreeBuilder::Null()
{
    NextValue();
    return true;
}

bool JSONTreeBuilder::Bool(bool value)
{
    NextValue().SetBooleanValue(value);
    return true;
}

bool JSONTreeBuilder::RawNumber(const char *text, unsigned length, bool /*copy*/)
{
    // std::from_chars rounds exactly; RapidJSON's own exact reading misreads some numbers
    // ("0e-85") and reads past a table of its own for others.
    const char *end = text + length;
    JSONNode &node = NextValue();
    qint64 integer = 0;
    if (const auto read = std::from_chars(text, end, integer);
        read.ec == std::errc() && read.ptr == end) {
        node.SetIntegerValue(integer);
        return true;
    }
    double real = 0;
    const auto read = std::from_chars(text, end, real);
    if (read.ec == std::errc::result_out_of_range) {
        real = BeyondDouble(std::string_view(text, length));
    }
    node.SetDoubleValue(real);
    return read.ptr == end && read.ec != std::errc::invalid_argument;
}

bool JSONTreeBuilder::String(const char *text, unsigned length, bool /*copy*/)
{
    NextValue().SetStringValue(QString::fromUtf8(text, qsizetype(length)));
    return true;
}

bool JSONTreeBuilder::StartObject()
{
    open.push_back(pending.size());
    NextValue().MakeObject();
    return true;
}

bool JSONTreeBuilder::Key(const char *text, unsigned length, bool /*copy*/)
{
    pendingName = Name(std::string_view(text, length));
    return true;
}

bool JSONTreeBuilder::EndObject(unsigned memberCount)
{
    return Close(memberCount);
}

bool JSONTreeBuilder::StartArray()
{
    open.push_back(pending.size());
    NextValue().MakeArray();
    return true;
}

bool JSONTreeBuilder::EndArray(unsigned elementCount)
{
    return Close(elementCount);
}

bool JSONTreeBuilder::Close(std::size_t childCount)
{
    const std::size_t container = open.back();
    open.pop_back();
    const auto first = pending.begin() + std::ptrdiff_t(container + 1);
    std::vector<JSONNode> &children = pending[container].children;
    children.reserve(childCount);
    children.insert(children.end(), std::make_move_iterator(first),
                    std::make_move_iterator(pending.end()));
    pending.erase(first, pending.end());
    return true;
}

QString JSONTreeBuilder::Name(std::string_view utf8)
{
    // FNV-1a over the name's bytes.
    std::uint32_t hash = 2166136261U;
    for (const char byte : utf8) {
        hash = (hash ^ std::uint8_t(byte)) * 16777619U;
    }
    SharedName &shared = names[hash % names.size()];
    if (shared.utf8 != utf8) {
        shared.utf8 = utf8;
        shared.name = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    }
    return shared.name;
}

} // namespace JSONSerialization
