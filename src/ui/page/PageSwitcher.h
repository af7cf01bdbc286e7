#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QUrl>
#include <optional>

class PageSchemeHandler;
class QWebEngineLoadingInfo;
class QWebEnginePage;

// Brings each page the view is given into sight. A page that only describes what it shows takes
// the place of the shown one when that is such a page too (see LiveDocument.js): UIkit stays
// loaded and started, and the switch costs what the page itself costs. Any other page, and any
// page while a document loads, gets a new document. Pages given faster than they can be shown
// are not queued: while one is placed, only the newest waits, and a new document supersedes
// whatever was under way.
class PageSwitcher : public QObject
{
    Q_OBJECT

public:
    PageSwitcher(QWebEnginePage &view, PageSchemeHandler &pages, QObject *parent);

    // html: a completed page in UTF-8 whose library elements refer to the library.
    void Show(QByteArray html);

signals:
    // A page is in sight: ok is false when a new document failed to load.
    void PageShown(bool ok);

private:
    void LoadDocument(QByteArray html);
    void ShowInPlace(QByteArray html);
    void LoadingChanged(const QWebEngineLoadingInfo &info);
    void LoadFinished(bool ok);
    void StartPlacing();
    void ShowWaiting();
    // Forgets whatever was under way for the document shown until now.
    void NewDocument();

    QWebEnginePage &page;
    PageSchemeHandler &scheme;
    QUrl documentUrl;
    // Counts documents, so that an answer about an older one is ignored.
    quint64 document = 0;
    bool takesPages = false;
    // A page is being placed, or the document asked whether it takes pages.
    bool placing = false;
    QElapsedTimer placingSince;
    std::optional<QByteArray> waiting;
};
