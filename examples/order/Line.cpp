/*
 * Builds order lines, either blank for filling through the properties or complete from their
 * values.
 */
#include "Line.h"

namespace Shop {

Line::Line(QObject *parent) : QObject(parent) {}

Line::Line(QString lineSku, int lineQuantity, JSONSerialization::Currency linePrice,
           QObject *parent)
    : QObject(parent), sku(std::move(lineSku)), quantity(lineQuantity), price(linePrice)
{}

} // namespace Shop
