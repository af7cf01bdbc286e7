#include "PageSchemes.h"

#include <QWebEngineUrlScheme>

namespace PageSchemes {

namespace {

const QString LinkHost = QStringLiteral("link");

} // namespace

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

std::optional<QString> ClickedLink(const QUrl &url)
{
    if (url.scheme() != QLatin1String(OwnScheme) || url.host() != LinkHost) {
        return std::nullopt;
    }
    return QUrl::fromPercentEncoding(url.query(QUrl::FullyEncoded).toLatin1());
}

} // namespace PageSchemes
