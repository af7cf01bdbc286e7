#include "ParsedDocument.h"

#include "NumberText.h"
#include "orlenta/serialization/JSONParseException.h"

#include <algorithm>
#include <limits>
#include <rapidjson/error/en.h>

namespace JSONSerialization {

namespace {

constexpr std::size_t blockSize = 4096;
// Numbers arrive as their text, which NumberText reads exactly; nesting costs heap, not stack;
// the text is parsed in place, so strings are decoded into the copy and stay there.
constexpr unsigned iterativeFlags = rapidjson::kParseNumbersAsStringsFlag |
                                    rapidjson::kParseIterativeFlag | rapidjson::kParseInsituFlag;
constexpr unsigned recursiveFlags = iterativeFlags & ~unsigned(rapidjson::kParseIterativeFlag);
// How deep the recursive parser may nest on the call stack, far below any thread's stack size.
constexpr std::size_t recursionLimit = 128;

} // namespace

const ParsedNode &ParsedDocument::Parse(QByteArrayView json)
{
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
    text.assign(json.begin(), json.end());
    text.push_back('\0');
    pending.clear();
    open.clear();
    pendingName = {};
    currentBlock = 0;
    used = 0;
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
