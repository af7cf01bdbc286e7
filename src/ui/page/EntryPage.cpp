/*
 * Brings two kinds of events to one hook: navigation requests, which its answer can stop, and
 * console messages that carry a clicked link. Both calls run inside Guarded.
 */
#include "EntryPage.h"

#include "LastResort.h"

const QString EntryPage::ClickedLinkMessage = QStringLiteral("orlenta-link:");

EntryPage::EntryPage(QWebEngineProfile *profile, QObject *parent) : QWebEnginePage(profile, parent)
{}

void EntryPage::SetCancelLoad(CancelLoadHook hook)
{
    cancelLoad = std::move(hook);
}

bool EntryPage::acceptNavigationRequest(const QUrl &url, NavigationType /*type*/,
                                        bool /*isMainFrame*/)
{
    // Without a hook this stays false, and the navigation goes ahead.
    bool cancel = false;
    if (cancelLoad) {
        Guarded([&] { cancel = cancelLoad(url.toString()); });
    }
    return !cancel;
}

void EntryPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level,
                                         const QString &message, int lineNumber,
                                         const QString &sourceId)
{
    // Ordinary console output keeps the engine's own handling.
    if (!message.startsWith(ClickedLinkMessage)) {
        QWebEnginePage::javaScriptConsoleMessage(level, message, lineNumber, sourceId);
        return;
    }
    // A click is no navigation: there is nothing to cancel, whatever the hook answers.
    if (cancelLoad) {
        Guarded([&] { cancelLoad(message.mid(ClickedLinkMessage.size())); });
    }
}
