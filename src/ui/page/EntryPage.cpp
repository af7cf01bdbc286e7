#include "EntryPage.h"

#include "LastResort.h"

namespace {

// What the page script writes before the text of a clicked entry link.
const QString ClickedLinkPrefix = QStringLiteral("orlenta-link:");

} // namespace

EntryPage::EntryPage(QWebEngineProfile *profile, QObject *parent) : QWebEnginePage(profile, parent)
{}

void EntryPage::SetCancelLoad(CancelLoadHook hook)
{
    cancelLoad = std::move(hook);
}

bool EntryPage::acceptNavigationRequest(const QUrl &url, NavigationType /*type*/,
                                        bool /*isMainFrame*/)
{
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
    if (!message.startsWith(ClickedLinkPrefix)) {
        QWebEnginePage::javaScriptConsoleMessage(level, message, lineNumber, sourceId);
        return;
    }
    // A click is no navigation: there is nothing to cancel, whatever the hook answers.
    if (cancelLoad) {
        Guarded([&] { cancelLoad(message.mid(ClickedLinkPrefix.size())); });
    }
}
