/*
 * Constructs a customer whose name stays empty until the property sets it.
 */
#include "Customer.h"

namespace Shop {

Customer::Customer(QObject *parent) : QObject(parent) {}

} // namespace Shop
