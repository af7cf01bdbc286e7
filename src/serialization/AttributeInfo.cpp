#include "orlenta/serialization/AttributeInfo.h"

namespace JSONSerialization {

AttributeInfo::AttributeInfo(QString attributeName, QVariant attributeValue)
    : name(std::move(attributeName)), value(std::move(attributeValue))
{}

} // namespace JSONSerialization
