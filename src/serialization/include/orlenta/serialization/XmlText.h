#pragma once

#include "SerializationExport.h"

#include <QColor>
#include <QDateTime>
#include <QString>

// The texts in which serialized documents carry dates and colours.
namespace JSONSerialization::XmlText {

// "2019-03-07T09:05:02+01:00": the fields as seen at the date's own offset from UTC, then that
// offset as hours and minutes. Milliseconds and the seconds of an offset are dropped. A null
// (or invalid) date gives the empty text.
ORLENTA_SERIALIZATION_EXPORT QString DateToXmlString(const QDateTime &date);

// "RRGGBBTT" in upper-case hexadecimal, TT being the transparency: 255 - alpha, 00 = opaque.
ORLENTA_SERIALIZATION_EXPORT QString ColorToXmlString(const QColor &color);

// Reads a date text back; the empty text gives a null QDateTime. The result has the text's
// offset, rounded to whole seconds. Lenient about content: a piece that is not a number reads as
// its leading whole number or 0 ("02.75" is 2), and fields beyond their range carry over into
// the next larger field (month 13 is January of the following year, 24:00 the next day).
// Throws std::invalid_argument when the text is not made of date, "T" (or "t"), time and a
// six-character offset, or when the date lies beyond what QDateTime can hold.
ORLENTA_SERIALIZATION_EXPORT QDateTime DateFromXmlString(const QString &text);

// Never fails: a text of any length but 8 characters gives opaque black, and each pair reads as
// its leading hexadecimal digits (0 when there are none).
ORLENTA_SERIALIZATION_EXPORT QColor ColorFromXmlString(const QString &text);

} // namespace JSONSerialization::XmlText
