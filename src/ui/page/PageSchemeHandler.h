#pragma once

#include <QByteArray>
#include <QUrl>
#include <QWebEngineUrlSchemeHandler>

// Answers the page view's requests for the program's own schemes. It serves the one page it
// holds under orlenta://page/N, a new N for every page so that the engine never shows an older
// one from its memory cache, and the UIkit texts under one address each, which the engine may
// keep in that cache; it refuses everything else: entry links are never loaded, the view hands
// them to the window instead.
class PageSchemeHandler : public QWebEngineUrlSchemeHandler
{
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    // Keeps page, dropping the one held before, and gives the URL that serves it.
    QUrl Hold(QByteArray page);

    void requestStarted(QWebEngineUrlRequestJob *job) override;

private:
    static void Reply(QWebEngineUrlRequestJob &job, const QByteArray &contentType,
                      const QByteArray &bytes);

    QByteArray heldPage;
    QUrl heldPageUrl;
    quint64 pagesHeld = 0;
};
