#pragma once

#include "SerializationExport.h"
#include <QString>
#include <stdexcept>

namespace JSONSerialization {

// The error of the serialization library: a fixed number, an English message, the class (or
// property) it concerns and, where known, the member path at which it happened, such as
// "Order/Lines/Line[2]/Sku" (array positions count from 0).
class ORLENTA_SERIALIZATION_EXPORT SerializationException : public std::runtime_error
{
public:
    static constexpr qint64 NotSerializableNumber = 1001;
    static constexpr qint64 MissingPropertyNumber = 1002;
    static constexpr qint64 WrongRootNumber = 1003;
    static constexpr qint64 MissingClassTypeNumber = 1015;
    static constexpr qint64 UnknownClassNumber = 1016;
    static constexpr qint64 CycleNumber = 1017;
    static constexpr qint64 TooDeepNumber = 1018;

    SerializationException(QString concerning, qint64 number, QString text,
                           QString memberPath = {});

    static SerializationException NotSerializable(const QString &className, const QString &path);
    static SerializationException MissingProperty(const QString &className,
                                                  const QString &propertyName, const QString &path);
    static SerializationException WrongRoot(const QString &className, const QString &expectedRoot,
                                            const QString &foundRoot);
    static SerializationException
    MissingClassType(const QString &className, const QString &propertyName, const QString &path);
    static SerializationException UnknownClass(const QString &className, const QString &classType,
                                               const QString &path);
    // An object that is reachable from itself.
    static SerializationException Cycle(const QString &className, const QString &path);
    // Objects nested deeper than the writer follows.
    static SerializationException TooDeep(const QString &className, qsizetype limit,
                                          const QString &path);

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
