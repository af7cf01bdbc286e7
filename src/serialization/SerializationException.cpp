/*
 * Builds an exception that carries class, number, message and path as separate fields and also
 * joins them into the text behind what(). An error from the fixed set is first turned into its
 * number and a message filled with the details, and then goes through the same constructor as a
 * free number and text. The messages are a constant table, so a new kind of error needs its entry
 * there before it is thrown.
 */
#include "orlenta/serialization/SerializationException.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace JSONSerialization {

namespace {

// what() adds number, class and path to the message, for logs that see only std::exception.
std::string Describe(const QString &className, qint64 errorNumber, const QString &message,
                     const QString &path)
{
    // Message "Bad value", number 7, class "Order" and path "lines" give "Bad value (error 7,
    // Order, at lines)"; an empty path drops the last part.
    QString text = message + QStringLiteral(" (error ") + QString::number(errorNumber) +
                   QStringLiteral(", ") + className;
    if (!path.isEmpty()) {
        text += QStringLiteral(", at ") + path;
    }
    text += u')';
    return text.toStdString();
}

struct ErrorText
{
    SerializationException::Error error;
    const char *text;
};

// %1 and %2 are the details, in order.
constexpr std::array errorTexts{
    ErrorText{SerializationException::Error::NotSerializable,
              "Class is not serializable, default constructor might be missing"},
    ErrorText{SerializationException::Error::MissingProperty,
              "Expected property missing from the serialized data: %1"},
    ErrorText{SerializationException::Error::WrongRoot,
              "Expected different JSON root. Expected root: %1 but got: %2"},
    ErrorText{SerializationException::Error::MissingClassType, "Expected extra type info on: %1"},
    ErrorText{SerializationException::Error::UnknownClass,
              "Polymorphic class needs to be added as known class: %1"},
    ErrorText{SerializationException::Error::Cycle,
              "Object graph has a cycle, an object contains itself: %1"},
    ErrorText{SerializationException::Error::TooDeep,
              "Object graph nested deeper than %1 objects at class: %2"},
};

QString FixedMessage(SerializationException::Error error, std::initializer_list<QString> details)
{
    // Precondition: the error has an entry in errorTexts, since the result is used without a test
    // for the end.
    const auto *found =
        std::find_if(errorTexts.begin(), errorTexts.end(),
                     [error](const ErrorText &text) { return text.error == error; });
    QString text = QString::fromLatin1(found->text);
    // One pass over the text, so that a detail holding "%1" stays as it is.
    switch (details.size()) {
    case 0:
        return text;
    case 1:
        return text.arg(*details.begin());
    default:
        // Details beyond the second are ignored. WrongRoot with "A" and "B" ends in "Expected
        // root: A but got: B".
        return text.arg(*details.begin(), *std::next(details.begin()));
    }
}

} // namespace

// The base class is initialized before the members, so Describe reads the arguments while they are
// still whole; only then are they moved into the fields.
SerializationException::SerializationException(QString concerning, qint64 number, QString text,
                                               QString memberPath)
    : std::runtime_error(Describe(concerning, number, text, memberPath)),
      className(std::move(concerning)), errorNumber(number), message(std::move(text)),
      path(std::move(memberPath))
{}

SerializationException::SerializationException(Error error, QString concerning, QString memberPath,
                                               std::initializer_list<QString> details)
    : SerializationException(std::move(concerning), qint64(error), FixedMessage(error, details),
                             std::move(memberPath))
{}

} // namespace JSONSerialization
