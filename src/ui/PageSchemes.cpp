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

QString LinkClickScript()
{
    // Capturing on the document sees every click before the page's own handlers can stop it;
    // the browser strips leading and trailing blanks from an href, and so does this.
    return QStringLiteral(R"js(
document.addEventListener('click', function (event) {
    var target = event.target;
    var link = target instanceof Element ? target.closest('a[href]') : null;
    if (!link) { return; }
    var href = link.getAttribute('href').trim();
    if (!/^docid:\/\//i.test(href)) { return; }
    event.preventDefault();
    window.location.href = 'orlenta://link?' + encodeURIComponent(href);
}, true);
)js");
}

} // namespace PageSchemes
