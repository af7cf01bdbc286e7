#pragma once

#include <QByteArray>
#include <QByteArrayView>

// Turns a stored page into the page the view shows: every "<body>" becomes a body tag that
// switches off the context menu and text selection, and the markers "{uikitjs}", "{uikitcss}"
// and "{uikiticons}" become the UIkit script, style sheet and icon script. Markers are found
// wherever they occur, ignoring letter case; the bytes around them are kept as they are, valid
// UTF-8 or not.
namespace PageCompleter {

// The body tag that replaces "<body>", 204 characters.
extern const QByteArrayView BodyTag;

QByteArray CompletePage(QByteArrayView storedPage);

} // namespace PageCompleter
