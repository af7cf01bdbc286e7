#include "Order.h"

#include <QTextStream>
#include <orlenta/serialization/JSONSerializer.h>

using JSONSerialization::JSONNode;

// Prints the example order as an indented JSON document, then reads that text back into a new
// order and checks that it writes the very same document.
int main()
{
    const std::unique_ptr<Shop::Order> order = Shop::Order::Example();
    JSONSerialization::JSONSerializer serializer;
    const QByteArray json = serializer.Serialize(order.get(), QStringLiteral("Order"))
                                .ToString(JSONNode::Format::Indented);
    QTextStream out(stdout);
    out << json << '\n';

    // The lines read back are created as children of the copy, which deletes them.
    Shop::Order copy;
    serializer.DeSerialize(&copy, QStringLiteral("Order"), JSONNode::Parse(json));
    const bool same =
        serializer.Serialize(&copy, QStringLiteral("Order")).ToString(JSONNode::Format::Indented) ==
        json;
    out << "Read back an order with " << copy.findChildren<Shop::Line *>().size()
        << " lines: " << (same ? "it writes the same document" : "it writes a different document")
        << '\n';
    return same ? 0 : 1;
}
