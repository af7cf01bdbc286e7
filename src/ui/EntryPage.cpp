#include "EntryPage.h"

#include "LastResort.h"
#include "PageSchemes.h"

EntryPage::EntryPage(QWebEngineProfile *profile, QObject *parent) : QWebEnginePage(profile, parent)
{}

void EntryPage::SetCancelLoad(CancelLoadHook hook)
{
    cancelLoad = std::move(hook);
}

bool EntryPage::acceptNavigationRequest(const QUrl &url, NavigationType /*type*/,
                                        bool /*isMainFrame*/)
{
    const std::optional<QString> clickedLink = PageSchemes::ClickedLink(url);
    const QString target = clickedLink.value_or(url.toString());
    bool cancel = false;
    if (cancelLoad) {
        Guarded([&] { cancel = cancelLoad(target); });
    }
    // A message from the link script is never a place to go, whatever the hook said.
    return !cancel && !clickedLink;
}
