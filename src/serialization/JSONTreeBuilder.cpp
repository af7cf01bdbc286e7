#include "JSONTreeBuilder.h"

#include "NumberText.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <iterator>
#include <limits>
#include <utility>

namespace JSONSerialization {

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
    const std::optional<NumberText::Number> number =
        NumberText::Value(std::string_view(text, length));
    if (!number) {
        return false;
    }
    if (const auto *integer = std::get_if<qint64>(&*number)) {
        NextValue().SetIntegerValue(*integer);
    } else {
        NextValue().SetDoubleValue(std::get<double>(*number));
    }
    return true;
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
