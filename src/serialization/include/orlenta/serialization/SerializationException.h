#pragma once

#include "SerializationExport.h"

#include <QString>
#include <initializer_list>
#include <stdexcept>

namespace JSONSerialization {

// The error of the serialization library: a fixed number, an English message, the class (or
// property) it concerns and, where known, the member path at which it happened, such as
// "Order/Lines/Line[2]/Sku" (array positions count from 0).
class ORLENTA_SERIALIZATION_EXPORT SerializationException : public std::runtime_error
{
public:
    // The numbers; each has its fixed message.
    enum class Error : qint64
    {
        // A class without a constructor that takes no arguments.
        NotSerializable = 1001,
        // A member that the document lacks, required or demanded by ThrowIfMissingProperty.
        MissingProperty = 1002,
        // A document whose first member is not the root name.
        WrongRoot = 1003,
        // A polymorphic object without a "ClassType" member, or with an empty one.
        MissingClassType = 1015,
        // A "ClassType" that names no known class.
        UnknownClass = 1016,
        // An object that is reachable from itself.
        Cycle = 1017,
        // Objects nested deeper than the serializer follows.
        TooDeep = 1018
    };

    SerializationException(QString concerning, qint64 number, QString text,
                           QString memberPath = {});
    // The error's message with its placeholders filled by the details in order.
    SerializationException(Error error, QString concerning, QString memberPath,
                           std::initializer_list<QString> details = {});

    const QString &ClassName() const { return className; }
    qint64 ErrorNumber() const { return errorNumber; }
    const QString &Message() const { return message; }
    const QString &Path() const { return path; }

private:
    QString className;
    qint64 errorNumber;
    QString message;
    QString path;
};

} // namespace JSONSerialization
