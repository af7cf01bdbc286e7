#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <optional>

// Links between entries: "docid://" (any letter case) followed by the target's document number.
// The texts "_true", "_false" and "/" mean nothing in such a link and are dropped wherever they
// occur, so docid://1234/, DOCID://1234_TRUE/ and docid://1234_false all name document 1234.
namespace EntryLink {

// The scheme's name, as the page view registers it.
inline const QByteArray Scheme = QByteArrayLiteral("docid");
// What every entry link begins with, letter case ignored: the scheme and "://".
QString Prefix();

bool IsEntryLink(QStringView url);

// The document number an entry link names, or nothing when what remains of it is not a decimal
// integer (an optional minus sign and digits, within 64 bits).
std::optional<qint64> DocumentNumber(QStringView url);

} // namespace EntryLink
