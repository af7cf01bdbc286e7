/*
 * Holds one position of an order, with its values readable and writable as properties by name.
 */
#pragma once

#include <QObject>
#include <QString>
#include <orlenta/serialization/Currency.h>

namespace Shop {

class Line : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Sku MEMBER sku)
    Q_PROPERTY(int Quantity MEMBER quantity)
    Q_PROPERTY(JSONSerialization::Currency Price MEMBER price)

public:
    Q_INVOKABLE explicit Line(QObject *parent = nullptr);
    // The parent has no default here: an order passes itself and so deletes the line.
    Line(QString sku, int quantity, JSONSerialization::Currency price, QObject *parent);

private:
    QString sku;
    int quantity = 0;
    JSONSerialization::Currency price;
};

} // namespace Shop
