#pragma once

#include <QString>

namespace JSONSerialization::Cache {

// How one property of a class takes part in serialization; fixed once built.
class PropertyDescriptor
{
public:
    PropertyDescriptor(qint64 index, QString rename, QString elementName, qint64 rank,
                       bool isRequired, bool isPolymorphic);

    // Member name in place of the property's own; empty keeps the own name.
    const QString &PropertyRename() const { return propertyRename; }
    // Position in the list that TypeInfo::GetProperties gives for the class.
    qint64 PropertyIndex() const { return propertyIndex; }
    // Name of each element node of an array property; empty means "Value".
    const QString &ArrayElementName() const { return arrayElementName; }
    // The name the element nodes carry: ArrayElementName, or "Value".
    const QString &ElementName() const;
    // ElementName in UTF-8, for comparing with the names in a JSON text.
    const QByteArray &Utf8ElementName() const { return utf8ElementName; }
    // ElementName as CompactWriter::KeyText, for writing it.
    const QByteArray &ElementKeyText() const { return elementKeyText; }
    // Rank from "SerializeOrder"; -1 is no rank.
    qint64 PropertyRankOrder() const { return propertyRankOrder; }
    bool Required() const { return required; }
    // Objects of this property are written with a leading "ClassType" member.
    bool Polymorphic() const { return polymorphic; }

private:
    QString propertyRename;
    qint64 propertyIndex;
    QString arrayElementName;
    QByteArray utf8ElementName;
    QByteArray elementKeyText;
    qint64 propertyRankOrder;
    bool required;
    bool polymorphic;
};

} // namespace JSONSerialization::Cache
