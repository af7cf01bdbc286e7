#include "JSONSerializer.h"
#include "Order.h"

#include <QTextStream>

// Prints the example order as an indented JSON document.
int main()
{
    const std::unique_ptr<Shop::Order> order = Shop::Order::Example();
    JSONSerialization::JSONSerializer serializer;
    const JSONSerialization::JSONNode document =
        serializer.Serialize(order.get(), QStringLiteral("Order"));
    QTextStream(stdout) << document.ToString(JSONSerialization::JSONNode::Format::Indented) << '\n';
    return 0;
}
