#include "orlenta/serialization/ConstructorInfo.h"

#include <QMetaMethod>
#include <QObject>
#include <array>
#include <stdexcept>

namespace JSONSerialization {

ConstructorInfo::ConstructorInfo(const QMetaObject &ownerClass, int constructorIndex)
    : owner(&ownerClass), index(constructorIndex)
{}

QList<TypeInfo> ConstructorInfo::GetParameters() const
{
    const QMetaMethod constructor = owner->constructor(index);
    QList<TypeInfo> parameters;
    for (int parameter = 0; parameter < constructor.parameterCount(); ++parameter) {
        parameters << TypeInfo::FromMetaType(constructor.parameterMetaType(parameter));
    }
    return parameters;
}

std::unique_ptr<QObject> ConstructorInfo::Invoke() const
{
    if (owner->constructor(index).parameterCount() != 0) {
        throw std::invalid_argument(std::string("The constructor of ") + owner->className() +
                                    " needs arguments");
    }
    QObject *instance = nullptr;
    std::array<void *, 1> arguments{&instance};
    owner->static_metacall(QMetaObject::CreateInstance, index, arguments.data());
    return std::unique_ptr<QObject>(instance);
}

} // namespace JSONSerialization
