/*
 * Builds orders, blank or filled with the example's values.
 */
#include "Order.h"

namespace Shop {

Order::Order(QObject *parent) : QObject(parent) {}

std::unique_ptr<Order> Order::Example()
{
    using JSONSerialization::Currency;
    auto order = std::make_unique<Order>();
    order->number = 42;
    order->paid = true;
    // The offset is in seconds: 3600 makes this 09:05:02 at UTC+01:00, which is 08:05:02 in UTC.
    order->created = QDateTime(QDate(2019, 3, 7), QTime(9, 5, 2), Qt::OffsetFromUTC, 3600);
    order->ink = QColor(255, 0, 0);
    // The lines are children of the order, which deletes them.
    order->lines = {new Line(QStringLiteral("TEA-100"), 2, Currency::FromDouble(12.5), order.get()),
                    new Line(QStringLiteral("CUP-7"), 1, Currency::FromDouble(3.25), order.get())};
    order->note = QStringLiteral("Leave at the door");
    return order;
}

} // namespace Shop
