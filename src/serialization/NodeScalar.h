#pragma once

#include <QByteArray>
#include <QString>
#include <variant>

namespace JSONSerialization::NodeScalar {

// A node's scalar: nothing (null, object or array), a text, an integer, a double, a boolean, or
// a text in UTF-8 as a parsed JSON text gave it, which reads as that text decoded.
using Value = std::variant<std::monostate, QString, qint64, double, bool, QByteArray>;

// The scalar read as each kind, converted from the others; nothing gives the empty text, 0 or
// false. JSONNode and the reader's own nodes answer alike through these.
QString Text(const Value &value);
qint64 Integer(const Value &value);
double Real(const Value &value);
bool Boolean(const Value &value);

} // namespace JSONSerialization::NodeScalar
