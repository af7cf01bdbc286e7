#pragma once

#include "JSONNode.h"

#include <cstdint>
#include <vector>

namespace JSONSerialization {

// Receives the events of RapidJSON's SAX reader and grows a node tree from them. Open
// containers are kept on a heap stack, so nesting depth never reaches the call stack.
class JSONTreeBuilder
{
public:
    using Ch = char;

    explicit JSONTreeBuilder(JSONNode &topNode);

    bool Null();
    bool Bool(bool value);
    bool Int(int value);
    bool Uint(unsigned value);
    bool Int64(std::int64_t value);
    bool Uint64(std::uint64_t value);
    bool Double(double value);
    static bool RawNumber(const char *text, unsigned length, bool copy);
    bool String(const char *text, unsigned length, bool copy);
    bool StartObject();
    bool Key(const char *text, unsigned length, bool copy);
    bool EndObject(unsigned memberCount);
    bool StartArray();
    bool EndArray(unsigned elementCount);

private:
    // The node that the next value fills: the top node first, then a new child of the
    // innermost open container.
    JSONNode &NextValue();
    bool Close();

    JSONNode &top;
    std::vector<JSONNode *> open;
    QString pendingName;
};

} // namespace JSONSerialization
