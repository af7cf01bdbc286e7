#pragma once

#include "orlenta/serialization/JSONNode.h"

#include <array>
#include <rapidjson/reader.h>
#include <string>
#include <string_view>
#include <vector>

namespace JSONSerialization {

// Receives the events of RapidJSON's SAX reader and grows a node tree from them. Nodes wait on
// a heap stack until their container closes and then move into it in one piece, so nesting
// depth never reaches the call stack and no child list grows more than once.
class JSONTreeBuilder : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, JSONTreeBuilder>
{
public:
    // The flags the reader needs: numbers arrive as their text (RawNumber), and nesting costs
    // heap, not stack.
    static constexpr unsigned ParseFlags =
        rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseIterativeFlag;

    // The tree, once the reader has sent a whole document.
    JSONNode Result();

    // The typed number events, which the reader sends only without kParseNumbersAsStringsFlag.
    static bool Default() { return false; }
    bool Null();
    bool Bool(bool value);
    // An integer that fits 64 bits stays exact; any other number becomes the nearest double.
    bool RawNumber(const char *text, unsigned length, bool copy);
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
