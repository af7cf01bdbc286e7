#pragma once

#include "EntryPage.h"

#include <QWebEngineView>

class PageSchemeHandler;
class QWebEngineProfile;

// The HTML view of the main window (the control PageView). It shows pages of any size from memory
// and writes nothing to disk: its profile is off the record, and pages never pass through a file.
class HtmlView : public QWebEngineView
{
    Q_OBJECT

public:
    explicit HtmlView(QWidget *parent = nullptr);
    ~HtmlView() override;

    HtmlView(const HtmlView &) = delete;
    HtmlView &operator=(const HtmlView &) = delete;
    HtmlView(HtmlView &&) = delete;
    HtmlView &operator=(HtmlView &&) = delete;

    // What the view needs before the application object exists: its URL schemes, OpenGL
    // contexts shared with the widgets, and no shader cache on disk.
    static void PrepareApplication();

    // Shows html (UTF-8), resolving relative references against baseUrl.
    void LoadPage(const QByteArray &html, const QUrl &baseUrl);

    void SetCancelLoad(EntryPage::CancelLoadHook hook);

    // Whether the engine takes html as a data URL, which it limits to 2 MiB after
    // percent-encoding; larger pages come through the program's own scheme.
    static bool FitsInDataUrl(const QByteArray &html);

private:
    QWebEngineProfile *profile;
    PageSchemeHandler *schemeHandler;
    EntryPage *entryPage;
};
