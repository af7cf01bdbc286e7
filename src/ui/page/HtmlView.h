#pragma once

#include "EntryPage.h"

#include <QWebEngineView>

class PageSchemeHandler;
class PageSwitcher;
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
    // contexts shared with the widgets, no shader cache on disk, and Qt Quick's software scene
    // graph for the engine's frames.
    static void PrepareApplication();

    // Shows html (UTF-8) from memory through the program's scheme, whatever its size. Handed
    // over as data URLs (setContent), every distinct page left about one encoded copy behind in
    // the engine for good (see bench_memory). Relative references resolve against the page's
    // own address, where the scheme serves nothing. UIkit's texts reach the engine by their
    // own addresses (LibraryReferences), so that it parses them once, not once per page.
    void LoadPage(const QByteArray &html);

    void SetCancelLoad(EntryPage::CancelLoadHook hook);

signals:
    // A page handed over, or one the view loaded itself, is in sight; loadFinished tells only of
    // new documents, and a page may take the place of the shown one in its document.
    void PageShown(bool ok);

public:
    // The name, among the profile's scripts, of the one that hands the mutation records of a
    // page being parsed to its observers once parsing has ended; without it, the engine's own
    // timing applies.
    static const QString ParsedDocumentObserversScriptName;

private:
    QWebEngineProfile *profile;
    PageSchemeHandler *schemeHandler;
    EntryPage *entryPage;
    PageSwitcher *switcher;
};
