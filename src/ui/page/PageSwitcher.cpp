#include "PageSwitcher.h"

#include "LastResort.h"
#include "PageSchemeHandler.h"
#include "ScriptString.h"

#include <QStringDecoder>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineScript>

namespace {

// Text that goes into a script as a string; larger pages load faster as a document of their own.
constexpr qsizetype largestPlacedPage = qsizetype(2) * 1024 * 1024;
// Placing the largest page takes a fraction of this.
constexpr qint64 longestPlacingMs = 2000;

// The page as the engine would read it, if placing it gives the same document: the engine
// decodes bytes that are no UTF-8 and a leading byte order mark in ways of its own.
std::optional<QString> PlaceableText(const QByteArray &html)
{
    if (html.size() > largestPlacedPage || html.startsWith("\xEF\xBB\xBF")) {
        return std::nullopt;
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(html);
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return text;
}

} // namespace

PageSwitcher::PageSwitcher(QWebEnginePage &view, PageSchemeHandler &pages, QObject *parent)
    : QObject(parent), page(view), scheme(pages)
{
    connect(&page, &QWebEnginePage::loadingChanged, this,
            [this](const QWebEngineLoadingInfo &info) { Guarded([&] { LoadingChanged(info); }); });
    connect(&page, &QWebEnginePage::loadFinished, this,
            [this](bool ok) { Guarded([&] { LoadFinished(ok); }); });
    connect(&page, &QWebEnginePage::renderProcessTerminated, this, [this] { NewDocument(); });
}

void PageSwitcher::Show(QByteArray html)
{
    // An answer the engine never gives (its renderer gone, say) must not hold pages back.
    if (!takesPages || (placing && placingSince.hasExpired(longestPlacingMs))) {
        LoadDocument(std::move(html));
    } else if (placing) {
        waiting = std::move(html);
    } else {
        ShowInPlace(std::move(html));
    }
}

void PageSwitcher::LoadDocument(QByteArray html)
{
    NewDocument();
    documentUrl = scheme.Hold(std::move(html));
    page.load(documentUrl);
}

void PageSwitcher::NewDocument()
{
    ++document;
    takesPages = false;
    placing = false;
    waiting.reset();
}

void PageSwitcher::ShowInPlace(QByteArray html)
{
    const std::optional<QString> text = PlaceableText(html);
    if (!text) {
        LoadDocument(std::move(html));
        return;
    }
    StartPlacing();
    page.runJavaScript(
        QStringLiteral("orlentaShowInPlace(%1)").arg(ScriptString(*text)),
        QWebEngineScript::ApplicationWorld,
        [this, html = std::move(html), shownIn = document](const QVariant &placed) mutable {
            if (shownIn != document) {
                return;
            }
            placing = false;
            if (waiting) {
                ShowWaiting();
            } else if (placed.toBool()) {
                Guarded([this] { emit PageShown(true); });
            } else {
                LoadDocument(std::move(html));
            }
        });
}

// Every navigation, the program's or one the page starts itself, makes a new document.
void PageSwitcher::LoadingChanged(const QWebEngineLoadingInfo &info)
{
    if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus &&
        (info.url() != documentUrl || takesPages || placing)) {
        NewDocument();
    }
}

// Only the program's own page, loaded whole, may take pages in place, and only if it says so.
// A page given before the answer waits for it.
void PageSwitcher::LoadFinished(bool ok)
{
    if (!ok || page.url() != documentUrl) {
        emit PageShown(ok);
        return;
    }
    StartPlacing();
    page.runJavaScript(QStringLiteral("orlentaTakesPages()"), QWebEngineScript::ApplicationWorld,
                       [this, shownIn = document](const QVariant &takes) {
                           if (shownIn != document) {
                               return;
                           }
                           takesPages = takes.toBool();
                           placing = false;
                           Guarded([this] { emit PageShown(true); });
                           if (waiting) {
                               ShowWaiting();
                           }
                       });
}

void PageSwitcher::StartPlacing()
{
    placing = true;
    placingSince.start();
}

void PageSwitcher::ShowWaiting()
{
    QByteArray newest = std::move(*waiting);
    waiting.reset();
    Show(std::move(newest));
}
