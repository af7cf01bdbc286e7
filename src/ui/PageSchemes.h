#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <optional>

// The URL schemes of the page view. "docid" is the scheme of the links between entries; the
// engine reports a navigation to it only when the scheme is registered and has a handler.
// "orlenta" is the program's own: orlenta://page/N serves a page from memory (for pages too
// large for a data URL), and orlenta://link?TEXT carries the text of a clicked entry link as the
// page wrote it, because QUrl would rewrite an all-digit host such as docid://1234 as an IPv4
// address.
namespace PageSchemes {

inline const QByteArray EntryScheme = QByteArrayLiteral("docid");
inline const QByteArray OwnScheme = QByteArrayLiteral("orlenta");

// Declares both schemes to WebEngine; must run before the application object exists.
void Register();

// The link text that a click sent through orlenta://link, if url is such a message.
std::optional<QString> ClickedLink(const QUrl &url);

} // namespace PageSchemes
