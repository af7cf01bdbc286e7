#pragma once

#include "SerializationExport.h"

#include <QString>
#include <QVariant>

namespace JSONSerialization {

// One serialization attribute of a property, taken from a Q_CLASSINFO entry
// "AttributeName:PropertyName" of its class: the attribute's name and its value.
class ORLENTA_SERIALIZATION_EXPORT AttributeInfo
{
public:
    AttributeInfo(QString attributeName, QVariant attributeValue);

    const QString &Name() const { return name; }
    const QVariant &Value() const { return value; }

private:
    QString name;
    QVariant value;
};

} // namespace JSONSerialization
