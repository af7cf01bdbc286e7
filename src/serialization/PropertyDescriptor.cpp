/*
 * Builds a descriptor and derives both encoded forms of its element name up front, so that they
 * need no conversion per element.
 */
#include "PropertyDescriptor.h"

#include "CompactWriter.h"

namespace JSONSerialization::Cache {

PropertyDescriptor::PropertyDescriptor(qint64 index, QString rename, QString elementName,
                                       qint64 rank, bool isRequired, bool isPolymorphic)
    : propertyRename(std::move(rename)), propertyIndex(index),
      arrayElementName(std::move(elementName)), propertyRankOrder(rank), required(isRequired),
      polymorphic(isPolymorphic)
{
    // ElementName reads arrayElementName, already initialized here, so an empty name gives the
    // bytes of "Value"; the key text is then made from these bytes.
    utf8ElementName = ElementName().toUtf8();
    elementKeyText = CompactWriter::KeyText(utf8ElementName);
}

const QString &PropertyDescriptor::ElementName() const
{
    static const QString defaultElementName = QStringLiteral("Value");
    return arrayElementName.isEmpty() ? defaultElementName : arrayElementName;
}

} // namespace JSONSerialization::Cache
