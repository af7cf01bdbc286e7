#pragma once

#include "JSONNode.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace JSONSerialization {

// Receives the events of RapidJSON's SAX reader and grows a node tree from them. Nodes wait on
// a heap stack until their container closes and then move into it in one piece, so nesting
// depth never reaches the call stack and no child list grows more than once.
class JSONTreeBuilder
{
public:
    using Ch = char;

    // The tree, once the reader has sent a whole document.
    JSONNode Result();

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
    struct SharedName
    {
        std::string utf8;
        QString name;
    };

    // A new node named by the pending member name (none outside objects).
    JSONNode &NextValue();
    bool Close(std::size_t childCount);
    // Member names repeat throughout a document: a name met recently is decoded once and
    // shared. A small table with one place per hash keeps memory bounded whatever the names.
    QString Name(std::string_view utf8);

    std::vector<JSONNode> pending;
    // Positions in pending of the containers that are open.
    std::vector<std::size_t> open;
    QString pendingName;
    std::array<SharedName, 256> names;
};

} // namespace JSONSerialization
