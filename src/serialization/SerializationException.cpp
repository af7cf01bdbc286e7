#include "orlenta/serialization/SerializationException.h"

namespace JSONSerialization {

namespace {

// what() adds number, class and path to the message, for logs that see only std::exception.
std::string Describe(const QString &className, qint64 errorNumber, const QString &message,
                     const QString &path)
{
    QString text = message + QStringLiteral(" (error ") + QString::number(errorNumber) +
                   QStringLiteral(", ") + className;
    if (!path.isEmpty()) {
        text += QStringLiteral(", at ") + path;
    }
    text += u')';
    return text.toStdString();
}

} // namespace

SerializationException::SerializationException(QString concerning, qint64 number, QString text,
                                               QString memberPath)
    : std::runtime_error(Describe(concerning, number, text, memberPath)),
      className(std::move(concerning)), errorNumber(number), message(std::move(text)),
      path(std::move(memberPath))
{}

SerializationException SerializationException::NotSerializable(const QString &className,
                                                               const QString &path)
{
    return {className, NotSerializableNumber,
            QStringLiteral("Class is not serializable, default constructor might be missing"),
            path};
}

SerializationException SerializationException::MissingProperty(const QString &className,
                                                               const QString &propertyName,
                                                               const QString &path)
{
    return {className, MissingPropertyNumber,
            QStringLiteral("Expected property missing from the serialized data: ") + propertyName,
            path};
}

SerializationException SerializationException::WrongRoot(const QString &className,
                                                         const QString &expectedRoot,
                                                         const QString &foundRoot)
{
    return {className, WrongRootNumber,
            QStringLiteral("Expected different JSON root. Expected root: ") + expectedRoot +
                QStringLiteral(" but got: ") + foundRoot};
}

SerializationException SerializationException::MissingClassType(const QString &className,
                                                                const QString &propertyName,
                                                                const QString &path)
{
    return {className, MissingClassTypeNumber,
            QStringLiteral("Expected extra type info on: ") + propertyName, path};
}

SerializationException SerializationException::UnknownClass(const QString &className,
                                                            const QString &classType,
                                                            const QString &path)
{
    return {className, UnknownClassNumber,
            QStringLiteral("Polymorphic class needs to be added as known class: ") + classType,
            path};
}

SerializationException SerializationException::Cycle(const QString &className, const QString &path)
{
    return {className, CycleNumber,
            QStringLiteral("Object graph has a cycle, an object contains itself: ") + className,
            path};
}

SerializationException SerializationException::TooDeep(const QString &className, qsizetype limit,
                                                       const QString &path)
{
    return {className, TooDeepNumber,
            QStringLiteral("Object graph nested deeper than ") + QString::number(limit) +
                QStringLiteral(" objects at class: ") + className,
            path};
}

} // namespace JSONSerialization
