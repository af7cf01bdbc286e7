#include "orlenta/serialization/JSONNode.h"

#include "CompactWriter.h"
#include "JSONTreeBuilder.h"
#include "NodeScalar.h"
#include "ParsedDocument.h"
#include "TextEncoder.h"
#include "TextWriting.h"

#include <cmath>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

namespace JSONSerialization {

namespace {

template <typename Writer>
void WriteScalar(Writer &writer, TextEncoder &encoder, const JSONNode &node)
{
    switch (node.Type()) {
    case JSONNode::Kind::String:
        WriteText(writer, encoder, node.StringValue());
        break;
    case JSONNode::Kind::Integer:
        writer.Int64(node.IntegerValue());
        break;
    case JSONNode::Kind::Double:
        // JSON has no text for NaN and infinities.
        if (std::isfinite(node.DoubleValue())) {
            writer.Double(node.DoubleValue());
        } else {
            writer.Null();
        }
        break;
    case JSONNode::Kind::Boolean:
        writer.Bool(node.BooleanValue());
        break;
    default:
        writer.Null();
        break;
    }
}

} // namespace

// Walks the tree with a heap stack of open containers, so that a tree of any depth (a parsed
// one may be very deep) is written without recursion.
template <typename Writer> void JSONNode::WriteTree(Writer &writer) const
{
    struct Open
    {
        const JSONNode *node;
        qsizetype next;
    };
    TextEncoder encoder;
    std::vector<Open> open;
    const JSONNode *node = this;
    while (true) {
        if (node != nullptr) {
            if (node->Type() == JSONNode::Kind::Object) {
                writer.StartObject();
                open.push_back({node, 0});
            } else if (node->Type() == JSONNode::Kind::Array) {
                writer.StartArray();
                open.push_back({node, 0});
            } else if (const auto *utf8 = std::get_if<QByteArray>(&node->value)) {
                writer.String(utf8->constData(), rapidjson::SizeType(utf8->size()));
            } else {
                WriteScalar(writer, encoder, *node);
            }
        }
        if (open.empty()) {
            return;
        }
        Open &current = open.back();
        if (current.next < current.node->ChildCount()) {
            node = current.node->Child(current.next++);
            if (current.node->Type() == JSONNode::Kind::Object) {
                WriteName(writer, encoder, node->Name());
            }
            continue;
        }
        if (current.node->Type() == JSONNode::Kind::Object) {
            writer.EndObject();
        } else {
            writer.EndArray();
        }
        open.pop_back();
        node = nullptr;
    }
}

JSONNode::JSONNode(QString nodeName) : name(std::move(nodeName)) {}

JSONNode::~JSONNode()
{
    // Nested children are moved to a local list and released from there, so that a deep tree
    // does not recurse through its destructors as deep as it is nested.
    if (children.empty()) {
        return;
    }
    std::vector<std::vector<JSONNode>> pending;
    pending.push_back(std::move(children));
    while (!pending.empty()) {
        std::vector<JSONNode> level = std::move(pending.back());
        pending.pop_back();
        for (JSONNode &child : level) {
            if (!child.children.empty()) {
                pending.push_back(std::move(child.children));
            }
        }
    }
}

JSONNode JSONNode::Parse(QByteArrayView json)
{
    ParsedDocument document;
    return JSONTreeBuilder().Build(document.Parse(json));
}

QByteArray JSONNode::ToString(Format format) const
{
    if (format == Format::Compact) {
        CompactWriter writer;
        WriteTree(writer);
        return writer.Take();
    }
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.SetIndent(' ', 4);
    WriteTree(writer);
    return {buffer.GetString(), qsizetype(buffer.GetSize())};
}

JSONNode &JSONNode::AppendNode(JSONNode child)
{
    if (kind != Kind::Object && kind != Kind::Array) {
        MakeObject();
    }
    return children.emplace_back(std::move(child));
}

JSONNode &JSONNode::AppendNode(QString childName)
{
    return AppendNode(JSONNode(std::move(childName)));
}

void JSONNode::ReserveChildren(qsizetype count)
{
    children.reserve(std::size_t(count));
}

void JSONNode::MakeObject()
{
    Assign(Kind::Object, {});
}

void JSONNode::MakeArray()
{
    Assign(Kind::Array, {});
}

const JSONNode *JSONNode::Child(qsizetype index) const
{
    if (index < 0 || index >= ChildCount()) {
        return nullptr;
    }
    return &children[std::size_t(index)];
}

const JSONNode *JSONNode::Child(QStringView childName, Qt::CaseSensitivity sensitivity) const
{
    for (const JSONNode &child : children) {
        if (QStringView(child.name).compare(childName, sensitivity) == 0) {
            return &child;
        }
    }
    return nullptr;
}

qsizetype JSONNode::IndexOf(QStringView childName, qsizetype from,
                            Qt::CaseSensitivity sensitivity) const
{
    const qsizetype count = ChildCount();
    const qsizetype start = from >= 0 && from < count ? from : 0;
    // Written documents carry each name as it is looked up: try that before folding case.
    if (start < count && children[std::size_t(start)].name == childName) {
        return start;
    }
    for (qsizetype step = 0; step < count; ++step) {
        const qsizetype index = (start + step) % count;
        if (QStringView(children[std::size_t(index)].name).compare(childName, sensitivity) == 0) {
            return index;
        }
    }
    return -1;
}

void JSONNode::SetStringValue(QString newValue)
{
    Assign(Kind::String, std::move(newValue));
}

void JSONNode::SetIntegerValue(qint64 newValue)
{
    Assign(Kind::Integer, newValue);
}

void JSONNode::SetDoubleValue(double newValue)
{
    Assign(Kind::Double, newValue);
}

void JSONNode::SetBooleanValue(bool newValue)
{
    Assign(Kind::Boolean, newValue);
}

void JSONNode::Assign(Kind newKind, Scalar newValue)
{
    kind = newKind;
    value = std::move(newValue);
    children.clear();
}

QString JSONNode::StringValue() const
{
    return NodeScalar::Text(value);
}

qint64 JSONNode::IntegerValue() const
{
    return NodeScalar::Integer(value);
}

double JSONNode::DoubleValue() const
{
    return NodeScalar::Real(value);
}

bool JSONNode::BooleanValue() const
{
    return NodeScalar::Boolean(value);
}

} // namespace JSONSerialization
