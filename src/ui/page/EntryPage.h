#pragma once

#include <QWebEnginePage>
#include <functional>

// The page of the page view. Before the engine follows any URL it asks the CancelLoad hook,
// which answers true when the program has handled the URL itself and the view must not load
// it. Clicked entry links reach the hook as well, with the text the page wrote, reported by the
// page script.
class EntryPage : public QWebEnginePage
{
    Q_OBJECT

public:
    using CancelLoadHook = std::function<bool(const QString &url)>;

    // What the page script writes to the console before the text of a clicked entry link.
    static const QString ClickedLinkMessage;

    EntryPage(QWebEngineProfile *profile, QObject *parent);

    void SetCancelLoad(CancelLoadHook hook);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message,
                                  int lineNumber, const QString &sourceId) override;

private:
    CancelLoadHook cancelLoad;
};
