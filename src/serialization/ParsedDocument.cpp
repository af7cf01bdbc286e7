#include "ParsedDocument.h"

#include "NumberText.h"
#include "PlainBytes.h"
#include "TextCase.h"
#include "orlenta/serialization/JSONParseException.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <rapidjson/error/en.h>

namespace JSONSerialization {

namespace {

constexpr std::size_t blockSize = 4096;
// Zero bytes after the copy of a text: the first ends it as a memory stream's end does, all of
// them let eight bytes be read at once from anywhere inside it.
constexpr std::size_t padding = 8;

// JSON's white space, as RapidJSON's reader skips it.
void SkipSpace(char *&at)
{
    while (*at == ' ' || *at == '\n' || *at == '\r' || *at == '\t') {
        ++at;
    }
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The value of a hexadecimal digit, or -1.
int HexValue(char c)
{
    if (IsDigit(c)) {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}
// Numbers arrive as their text, which NumberText reads exactly; nesting costs heap, not stack;
// the text is parsed in place, so strings are decoded into the copy and stay there.
constexpr unsigned iterativeFlags = rapidjson::kParseNumbersAsStringsFlag |
                                    rapidjson::kParseIterativeFlag | rapidjson::kParseInsituFlag;
constexpr unsigned recursiveFlags = iterativeFlags & ~unsigned(rapidjson::kParseIterativeFlag);
// How deep the recursive parser may nest on the call stack, far below any thread's stack size.
constexpr std::size_t recursionLimit = 128;

} // namespace

void ParsedDocument::Restart(QByteArrayView json)
{
    text.assign(json.begin(), json.end());
    text.resize(text.size() + padding);
    pending.clear();
    open.clear();
    pendingName = {};
    currentBlock = 0;
    used = 0;
}

const ParsedNode &ParsedDocument::Parse(QByteArrayView json)
{
    Restart(json);
    depthLimit = std::numeric_limits<std::size_t>::max();
    if (ReadStrict()) {
        return top;
    }
    // RapidJSON's recursive parser is the faster one, but it nests on the call stack: it takes
    // the texts nested no deeper than recursionLimit. The iterative parser parses again what
    // the other one did not take, so that any depth is read and a malformed text fails with
    // the iterative parser's error whichever way it was met first.
    depthLimit = recursionLimit;
    if (!Run<recursiveFlags>(json).IsError()) {
        return top;
    }
    depthLimit = std::numeric_limits<std::size_t>::max();
    const rapidjson::ParseResult result = Run<iterativeFlags>(json);
    if (result.IsError()) {
        throw JSONParseException(rapidjson::GetParseError_En(result.Code()), result.Offset());
    }
    return top;
}

template <unsigned Flags> rapidjson::ParseResult ParsedDocument::Run(QByteArrayView json)
{
    Restart(json);
    // The copy's closing zero byte ends the stream as the end of a memory stream does, so the
    // reader stops at a zero byte inside the text just the same.
    rapidjson::InsituStringStream stream(text.data());
    rapidjson::Reader reader;
    const rapidjson::ParseResult result = reader.Parse<Flags>(stream, *this);
    if (result.IsError()) {
        return result;
    }
    if (stream.Tell() != std::size_t(json.size())) {
        return {rapidjson::kParseErrorDocumentRootNotSingular, stream.Tell()};
    }
    top = pending.front();
    return result;
}

bool ParsedDocument::ReadStrict()
{
    // The copy ends in a zero byte, which no step below takes: it stops every loop at the end.
    char *at = text.data();
    char *const end = text.data() + text.size() - padding;
    SkipSpace(at);
    while (true) {
        // One value, or the start of a container whose first value follows.
        bool opened = false;
        switch (*at) {
        case '{':
            ++at;
            Open<ParsedNode::Members>();
            SkipSpace(at);
            if (*at == '}') {
                ++at;
                Close();
            } else if (!ReadKey(at)) {
                return false;
            } else {
                opened = true;
            }
            break;
        case '[':
            ++at;
            Open<ParsedNode::Elements>();
            SkipSpace(at);
            if (*at == ']') {
                ++at;
                Close();
            } else {
                opened = true;
            }
            break;
        case '"': {
            std::string_view decoded;
            if (!ReadString(at, decoded)) {
                return false;
            }
            String(decoded.data(), unsigned(decoded.size()), false);
            break;
        }
        case 't':
        case 'f':
        case 'n': {
            const std::string_view rest(at, std::size_t(end - at));
            if (rest.starts_with("true")) {
                at += 4;
                Bool(true);
            } else if (rest.starts_with("false")) {
                at += 5;
                Bool(false);
            } else if (rest.starts_with("null")) {
                at += 4;
                Null();
            } else {
                return false;
            }
            break;
        }
        default:
            if (!ReadNumber(at)) {
                return false;
            }
            break;
        }
        if (opened) {
            SkipSpace(at);
            continue;
        }
        // After a value: a comma and the next one, or the ends of the containers it closes.
        while (true) {
            SkipSpace(at);
            if (open.empty()) {
                if (at != end) {
                    return false;
                }
                top = pending.front();
                return true;
            }
            const bool inObject =
                std::holds_alternative<ParsedNode::Members>(pending[open.back()].value);
            if (*at == ',') {
                ++at;
                SkipSpace(at);
                if (inObject && !ReadKey(at)) {
                    return false;
                }
                break;
            }
            if (*at != (inObject ? '}' : ']')) {
                return false;
            }
            ++at;
            if (!Close()) {
                return false;
            }
        }
    }
}

bool ParsedDocument::ReadKey(char *&at)
{
    std::string_view name;
    if (*at != '"' || !ReadString(at, name)) {
        return false;
    }
    SkipSpace(at);
    if (*at != ':') {
        return false;
    }
    ++at;
    SkipSpace(at);
    Key(name.data(), unsigned(name.size()), false);
    return true;
}

bool ParsedDocument::ReadString(char *&at, std::string_view &decoded)
{
    // Decoded in place, as RapidJSON's in-place parse does: the text never grows. Up to the
    // first escape, the bytes stay where they are.
    char *read = at + 1;
    char *const start = read;
    // The zero bytes after the text stop this before it reads beyond them.
    read += PlainBytes::Run(read);
    char *write = read;
    while (true) {
        const auto byte = static_cast<unsigned char>(*read);
        if (byte == '"') {
            break;
        }
        // Control characters and the closing zero byte; what is left is a backslash.
        if (byte < 0x20) {
            return false;
        }
        ++read;
        switch (*read) {
        case '"':
        case '\\':
        case '/':
            *write++ = *read;
            break;
        case 'b':
            *write++ = '\b';
            break;
        case 'f':
            *write++ = '\f';
            break;
        case 'n':
            *write++ = '\n';
            break;
        case 'r':
            *write++ = '\r';
            break;
        case 't':
            *write++ = '\t';
            break;
        case 'u': {
            unsigned code = 0;
            for (int digit = 1; digit <= 4; ++digit) {
                const int value = HexValue(read[digit]);
                if (value < 0) {
                    return false;
                }
                code = code * 16 + unsigned(value);
            }
            // Surrogates, paired or not, are left to RapidJSON's reader.
            if (code >= 0xD800 && code <= 0xDFFF) {
                return false;
            }
            write = TextCase::PutUtf8(code, write);
            read += 4;
            break;
        }
        default:
            return false;
        }
        ++read;
        // Past an escape, the plain bytes move back over the room it freed.
        const std::size_t plain = PlainBytes::Run(read);
        std::memmove(write, read, plain);
        write += plain;
        read += plain;
    }
    decoded = std::string_view(start, std::size_t(write - start));
    at = read + 1;
    return true;
}

bool ParsedDocument::ReadNumber(char *&at)
{
    // JSON's grammar: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
    char *const start = at;
    char *next = at;
    if (*next == '-') {
        ++next;
    }
    // RapidJSON's reader refuses an integer part of some 309 digits or more and a positive
    // exponent above 308 (or more, after fraction digits) as too big: such numbers are left to it.
    constexpr std::ptrdiff_t longestIntegerPart = 300;
    constexpr int largestExponent = 308;
    // The integer part's value as it is scanned; it counts only where it cannot have wrapped.
    std::uint64_t magnitude = 0;
    if (*next == '0') {
        ++next;
    } else if (IsDigit(*next)) {
        char *const digits = next;
        while (IsDigit(*next)) {
            magnitude = magnitude * 10 + std::uint64_t(*next - '0');
            ++next;
        }
        if (next - digits > longestIntegerPart) {
            return false;
        }
    } else {
        return false;
    }
    const bool integral = *next != '.' && *next != 'e' && *next != 'E';
    if (*next == '.') {
        ++next;
        if (!IsDigit(*next)) {
            return false;
        }
        while (IsDigit(*next)) {
            ++next;
        }
    }
    if (*next == 'e' || *next == 'E') {
        ++next;
        const bool negative = *next == '-';
        if (*next == '+' || *next == '-') {
            ++next;
        }
        if (!IsDigit(*next)) {
            return false;
        }
        int exponent = 0;
        while (IsDigit(*next)) {
            exponent = std::min(exponent * 10 + (*next - '0'), largestExponent + 1);
            ++next;
        }
        if (!negative && exponent > largestExponent) {
            return false;
        }
    }
    at = next;
    // Most numbers are short integers, whose value the digits give at once, as NumberText reads
    // them; the others go through NumberText, a fraction or an exponent straight to a double.
    const std::string_view number(start, std::size_t(next - start));
    if (!integral) {
        const std::optional<double> real = NumberText::Real(number);
        if (!real) {
            return false;
        }
        NextValue().value = *real;
        return true;
    }
    const std::size_t digitCount = number.size() - (*start == '-' ? 1 : 0);
    if (digitCount <= std::size_t(std::numeric_limits<qint64>::digits10)) {
        const auto value = qint64(magnitude);
        NextValue().value = *start == '-' ? -value : value;
        return true;
    }
    return RawNumber(start, unsigned(next - start), false);
}

ParsedNode &ParsedDocument::NextValue()
{
    ParsedNode &node = pending.emplace_back();
    node.name = pendingName.data();
    node.nameLength = std::uint32_t(pendingName.size());
    pendingName = {};
    return node;
}

bool ParsedDocument::Null()
{
    NextValue();
    return true;
}

bool ParsedDocument::Bool(bool value)
{
    NextValue().value = value;
    return true;
}

bool ParsedDocument::RawNumber(const char *number, unsigned length, bool /*copy*/)
{
    const std::optional<NumberText::Number> read =
        NumberText::Value(std::string_view(number, length));
    if (!read) {
        return false;
    }
    if (const auto *integer = std::get_if<qint64>(&*read)) {
        NextValue().value = *integer;
    } else {
        NextValue().value = std::get<double>(*read);
    }
    return true;
}

bool ParsedDocument::String(const char *string, unsigned length, bool /*copy*/)
{
    ParsedNode &node = NextValue();
    node.value = ParsedNode::Text{string};
    node.length = length;
    return true;
}

bool ParsedDocument::StartObject()
{
    return Open<ParsedNode::Members>();
}

bool ParsedDocument::Key(const char *key, unsigned length, bool /*copy*/)
{
    pendingName = std::string_view(key, length);
    return true;
}

bool ParsedDocument::EndObject(unsigned /*memberCount*/)
{
    return Close();
}

bool ParsedDocument::StartArray()
{
    return Open<ParsedNode::Elements>();
}

bool ParsedDocument::EndArray(unsigned /*elementCount*/)
{
    return Close();
}

template <typename Container> bool ParsedDocument::Open()
{
    if (open.size() == depthLimit) {
        return false;
    }
    open.push_back(pending.size());
    NextValue().value = Container{nullptr};
    return true;
}

bool ParsedDocument::Close()
{
    const std::size_t container = open.back();
    open.pop_back();
    const auto first = pending.begin() + std::ptrdiff_t(container + 1);
    const auto count = std::size_t(pending.end() - first);
    // A node counts its children in 32 bits, as RapidJSON counts the members it reports.
    if (count > std::numeric_limits<std::uint32_t>::max()) {
        return false;
    }
    ParsedNode *children = Place(count);
    std::copy(first, pending.end(), children);
    pending.erase(first, pending.end());
    ParsedNode &node = pending[container];
    node.length = std::uint32_t(count);
    if (auto *members = std::get_if<ParsedNode::Members>(&node.value)) {
        members->first = children;
    } else {
        std::get<ParsedNode::Elements>(node.value).first = children;
    }
    return true;
}

ParsedNode *ParsedDocument::Place(std::size_t count)
{
    // The blocks of earlier texts are taken again in turn; one too small for a long run of
    // children is passed over.
    while (currentBlock < blocks.size() && used + count > blocks[currentBlock].size()) {
        ++currentBlock;
        used = 0;
    }
    if (currentBlock == blocks.size()) {
        const std::size_t size = std::max(count, blockSize);
        blocks.emplace_back(size);
    }
    ParsedNode *placed = blocks[currentBlock].data() + used;
    used += count;
    return placed;
}

} // namespace JSONSerialization
