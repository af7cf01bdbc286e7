#include "JSONTreeBuilder.h"

namespace JSONSerialization {

JSONTreeBuilder::JSONTreeBuilder(JSONNode &topNode) : top(topNode) {}

JSONNode &JSONTreeBuilder::NextValue()
{
    if (open.empty()) {
        return top;
    }
    return open.back()->AppendNode(std::exchange(pendingName, QString()));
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

bool JSONTreeBuilder::Int(int value)
{
    NextValue().SetIntegerValue(value);
    return true;
}

bool JSONTreeBuilder::Uint(unsigned value)
{
    NextValue().SetIntegerValue(value);
    return true;
}

bool JSONTreeBuilder::Int64(std::int64_t value)
{
    NextValue().SetIntegerValue(value);
    return true;
}

bool JSONTreeBuilder::Uint64(std::uint64_t value)
{
    // Beyond the signed range only a double can keep the magnitude.
    JSONNode &node = NextValue();
    if (value > std::uint64_t(std::numeric_limits<qint64>::max())) {
        node.SetDoubleValue(double(value));
    } else {
        node.SetIntegerValue(qint64(value));
    }
    return true;
}

bool JSONTreeBuilder::Double(double value)
{
    NextValue().SetDoubleValue(value);
    return true;
}

bool JSONTreeBuilder::RawNumber(const char * /*text*/, unsigned /*length*/, bool /*copy*/)
{
    // Only sent with kParseNumbersAsStringsFlag, which the parser does not use.
    return false;
}

bool JSONTreeBuilder::String(const char *text, unsigned length, bool /*copy*/)
{
    NextValue().SetStringValue(QString::fromUtf8(text, qsizetype(length)));
    return true;
}

bool JSONTreeBuilder::StartObject()
{
    JSONNode &node = NextValue();
    node.MakeObject();
    open.push_back(&node);
    return true;
}

bool JSONTreeBuilder::Key(const char *text, unsigned length, bool /*copy*/)
{
    pendingName = QString::fromUtf8(text, qsizetype(length));
    return true;
}

bool JSONTreeBuilder::EndObject(unsigned /*memberCount*/)
{
    return Close();
}

bool JSONTreeBuilder::StartArray()
{
    JSONNode &node = NextValue();
    node.MakeArray();
    open.push_back(&node);
    return true;
}

bool JSONTreeBuilder::EndArray(unsigned /*elementCount*/)
{
    return Close();
}

bool JSONTreeBuilder::Close()
{
    open.pop_back();
    return true;
}

} // namespace JSONSerialization
