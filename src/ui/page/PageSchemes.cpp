#include "PageSchemes.h"

#include <QWebEngineUrlScheme>

namespace PageSchemes {

void Register()
{
    // Path syntax: the engine keeps docid://1234 as it is written instead of reading a host.
    QWebEngineUrlScheme entryScheme(EntryScheme);
    entryScheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    QWebEngineUrlScheme::registerScheme(entryScheme);

    QWebEngineUrlScheme ownScheme(OwnScheme);
    ownScheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    QWebEngineUrlScheme::registerScheme(ownScheme);
}

} // namespace PageSchemes
