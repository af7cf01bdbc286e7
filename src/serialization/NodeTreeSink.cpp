#include "NodeTreeSink.h"

#include "orlenta/serialization/JSONNode.h"

namespace JSONSerialization {

void NodeTreeSink::Member(const QString &name)
{
    current = &open.back()->AppendNode(name);
}

void NodeTreeSink::StartObject(qsizetype memberCount)
{
    // The node turns into an object with its first child only, so one without stays null.
    current->ReserveChildren(memberCount);
    open.push_back(current);
}

void NodeTreeSink::EndObject()
{
    open.pop_back();
}

void NodeTreeSink::Integer(qint64 value)
{
    current->SetIntegerValue(value);
}

void NodeTreeSink::Double(double value)
{
    current->SetDoubleValue(value);
}

void NodeTreeSink::Boolean(bool value)
{
    current->SetBooleanValue(value);
}

void NodeTreeSink::Text(const QString &value)
{
    current->SetStringValue(value);
}

} // namespace JSONSerialization
