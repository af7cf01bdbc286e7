#pragma once

#include "DocumentSink.h"

#include <vector>

namespace JSONSerialization {

class JSONNode;

// Builds the document as a JSONNode tree under a top node.
class NodeTreeSink final : public DocumentSink
{
public:
    explicit NodeTreeSink(JSONNode &top) : current(&top) {}

    void Member(const QString &name) override;
    void Member(const QString &name, QByteArrayView /*utf8*/, QByteArrayView /*keyText*/) override
    {
        Member(name);
    }
    void StartObject(qsizetype memberCount) override;
    void EndObject() override;
    void Integer(qint64 value) override;
    void Double(double value) override;
    void Boolean(bool value) override;
    void Text(const QString &value) override;

private:
    // The node that takes the next value or object: a node's children do not move while
    // their own children are appended, and siblings follow only after them.
    JSONNode *current;
    std::vector<JSONNode *> open;
};

} // namespace JSONSerialization
