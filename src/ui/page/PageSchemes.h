#pragma once

#include "EntryLink.h"

#include <QByteArray>

// The URL schemes of the page view. "docid" is the scheme of the links between entries; the
// engine reports a navigation to it only when the scheme is registered and has a handler.
// "orlenta" is the program's own: orlenta://page/N serves a page from memory, and
// orlenta://uikit/<file> the library texts that pages load from there.
namespace PageSchemes {

inline const QByteArray &EntryScheme = EntryLink::Scheme;
inline const QByteArray OwnScheme = QByteArrayLiteral("orlenta");
inline const QByteArray LibraryHost = QByteArrayLiteral("uikit");

// Declares both schemes to WebEngine; must run before the application object exists.
void Register();

} // namespace PageSchemes
