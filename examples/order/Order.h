#pragma once

#include "Customer.h"
#include "Line.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <memory>

namespace Shop {

// Every property with a getter and a setter is written (MEMBER gives both); the class infos
// name each line element "Line" and write the note as "remark".
class Order : public QObject
{
    Q_OBJECT
    Q_PROPERTY(qint64 Number MEMBER number)
    Q_PROPERTY(bool Paid MEMBER paid)
    Q_PROPERTY(QDateTime Created MEMBER created)
    Q_PROPERTY(QColor Ink MEMBER ink)
    Q_PROPERTY(QList<Shop::Line *> Lines MEMBER lines)
    Q_PROPERTY(Shop::Customer *Owner MEMBER owner)
    Q_PROPERTY(QString Note MEMBER note)
    Q_CLASSINFO("SerializeArrayElementName:Lines", "Line")
    Q_CLASSINFO("SerializeRename:Note", "remark")

public:
    // The serializer needs a constructor without arguments; the default argument gives one.
    Q_INVOKABLE explicit Order(QObject *parent = nullptr);

    // The order of the example: number 42, paid, two lines, no owner.
    static std::unique_ptr<Order> Example();

private:
    qint64 number = 0;
    bool paid = false;
    QDateTime created;
    QColor ink;
    QList<Line *> lines;
    Customer *owner = nullptr;
    QString note;
};

} // namespace Shop
