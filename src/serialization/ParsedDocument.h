#pragma once

#include "ParsedNode.h"

#include <QByteArrayView>
#include <rapidjson/reader.h>
#include <vector>

namespace JSONSerialization {

// A parsed JSON text, which the serializer's text reader reads objects from and JSONNode::Parse
// grows its tree from, without a heap block per node and per name. The text is copied once and
// decoded in place, names and texts stay in it, and the children of each container lie side by
// side in large blocks. The memory stays for the next text, so that reading many documents does
// not ask the heap again.
class ParsedDocument : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, ParsedDocument>
{
public:
    ParsedDocument() = default;
    ParsedDocument(const ParsedDocument &) = delete;
    ParsedDocument &operator=(const ParsedDocument &) = delete;
    ParsedDocument(ParsedDocument &&) = delete;
    ParsedDocument &operator=(ParsedDocument &&) = delete;
    ~ParsedDocument() = default;

    // The top node of a UTF-8 JSON text, valid until the next Parse. Throws JSONParseException
    // with the byte offset for a malformed text, also for one with a zero byte or any other
    // text after its value.
    const ParsedNode &Parse(QByteArrayView json);

    // The events of RapidJSON's SAX reader.
    static bool Default() { return false; }
    bool Null();
    bool Bool(bool value);
    bool RawNumber(const char *number, unsigned length, bool copy);
    bool String(const char *string, unsigned length, bool copy);
    bool StartObject();
    bool Key(const char *key, unsigned length, bool copy);
    bool EndObject(unsigned memberCount);
    bool StartArray();
    bool EndArray(unsigned elementCount);

private:
    // Reads the copy of the text in one pass of its own, for the well-formed texts that make
    // up nearly every call; false for anything it does not take, which RapidJSON's reader then
    // parses again from the start, accepting or refusing it as it does. It takes nothing that
    // reader refuses and reads every value as the events below do.
    bool ReadStrict();
    // Starts a parse of the text afresh: its copy, which zero bytes follow, and no values yet.
    void Restart(QByteArrayView json);
    bool ReadKey(char *&at);
    static bool ReadString(char *&at, std::string_view &decoded);
    bool ReadNumber(char *&at);
    // Parses the text with the flags into this document; a text with more after its value
    // fails as one with other trailing text does.
    template <unsigned Flags> rapidjson::ParseResult Run(QByteArrayView json);
    ParsedNode &NextValue();
    // A container begins, or the parse stops when it would nest beyond depthLimit.
    template <typename Container> bool Open();
    bool Close();
    // Room for count nodes side by side that stays where it is until the next Parse.
    ParsedNode *Place(std::size_t count);

    std::vector<char> text;
    ParsedNode top;
    // Nodes whose container is still open, and where in it each open container starts.
    std::vector<ParsedNode> pending;
    std::vector<std::size_t> open;
    // Containers may not nest deeper: the parse stops there.
    std::size_t depthLimit = 0;
    std::string_view pendingName;
    std::vector<std::vector<ParsedNode>> blocks;
    // The block that Place takes from and how much of it is taken.
    std::size_t currentBlock = 0;
    std::size_t used = 0;
};

} // namespace JSONSerialization
