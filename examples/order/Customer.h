/*
 * Holds a customer's name, private to the class and reached through the Name property.
 */
#pragma once

#include <QObject>
#include <QString>

namespace Shop {

class Customer : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Name MEMBER name)

public:
    Q_INVOKABLE explicit Customer(QObject *parent = nullptr);

private:
    QString name;
};

} // namespace Shop
