#pragma once

#include "SerializationExport.h"
#include "TypeInfo.h"

#include <QList>
#include <memory>

class QObject;
struct QMetaObject;

namespace JSONSerialization {

// One Q_INVOKABLE constructor of a class.
class ORLENTA_SERIALIZATION_EXPORT ConstructorInfo
{
public:
    ConstructorInfo(const QMetaObject &ownerClass, int constructorIndex);

    QList<TypeInfo> GetParameters() const;
    // A new instance from a constructor without parameters; throws std::invalid_argument for
    // one that needs arguments.
    std::unique_ptr<QObject> Invoke() const;

private:
    const QMetaObject *owner;
    int index;
};

} // namespace JSONSerialization
