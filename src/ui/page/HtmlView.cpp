#include "HtmlView.h"

#include "EntryLink.h"
#include "LibraryReferences.h"
#include "PageCompleter.h"
#include "PageSchemeHandler.h"
#include "PageSchemes.h"
#include "PageSwitcher.h"
#include "ScriptString.h"

#include <QCoreApplication>
#include <QFile>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <stdexcept>

namespace {

// The script of the resource at path, with preamble before its text.
QWebEngineScript ResourceScript(const QString &name, const QString &path,
                                QWebEngineScript::ScriptWorldId world, const QString &preamble = {})
{
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly)) {
        throw std::logic_error("a page script is missing from the resources: " +
                               path.toStdString());
    }
    QWebEngineScript script;
    script.setName(name);
    script.setSourceCode(preamble + QString::fromUtf8(source.readAll()));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(world);
    script.setRunsOnSubFrames(true);
    return script;
}

// Sends entry links to the program as written, and lets the body's answer to the context menu
// and to text selection count below the body too. Its world of its own keeps it apart from the
// page's scripts.
QWebEngineScript PageScript()
{
    const QString constants =
        QStringLiteral("const entryLinkPrefix = '%1';\n"
                       "const clickedLinkMessage = '%2';\n")
            .arg(EntryLink::Prefix().toLower(), EntryPage::ClickedLinkMessage);
    return ResourceScript(QStringLiteral("orlenta-page"), QStringLiteral(":/page/PageScript.js"),
                          QWebEngineScript::ApplicationWorld, constants);
}

// Lets a page take another's place in its document. Its world of its own keeps it apart from
// the page's scripts, and the page from it.
QWebEngineScript LiveDocumentScript()
{
    const QString constants =
        QStringLiteral("const libraryAddress = %1;\nconst completedBodyTag = %2;\n")
            .arg(ScriptString(QString::fromLatin1(LibraryReferences::AddressPrefix())),
                 ScriptString(QString::fromUtf8(PageCompleter::BodyTag)));
    QWebEngineScript script = ResourceScript(QStringLiteral("orlenta-live-document"),
                                             QStringLiteral(":/page/LiveDocument.js"),
                                             QWebEngineScript::ApplicationWorld, constants);
    script.setRunsOnSubFrames(false);
    return script;
}

// Keeps a page's load in proportion to its length, see the script. It must reach the page's
// own MutationObserver, so it runs in the page's world.
QWebEngineScript ParsedDocumentObserversScript()
{
    return ResourceScript(HtmlView::ParsedDocumentObserversScriptName,
                          QStringLiteral(":/page/ParsedDocumentObservers.js"),
                          QWebEngineScript::MainWorld);
}

} // namespace

const QString HtmlView::ParsedDocumentObserversScriptName =
    QStringLiteral("orlenta-parsed-document-observers");

HtmlView::HtmlView(QWidget *parent)
    : QWebEngineView(parent),
      // A profile without a storage name is off the record: cache and cookies stay in memory.
      profile(new QWebEngineProfile(this)), schemeHandler(new PageSchemeHandler(profile)),
      entryPage(new EntryPage(profile, this)),
      switcher(new PageSwitcher(*entryPage, *schemeHandler, this))
{
    profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    profile->installUrlSchemeHandler(PageSchemes::EntryScheme, schemeHandler);
    profile->installUrlSchemeHandler(PageSchemes::OwnScheme, schemeHandler);
    profile->scripts()->insert(PageScript());
    profile->scripts()->insert(ParsedDocumentObserversScript());
    profile->scripts()->insert(LiveDocumentScript());
    connect(switcher, &PageSwitcher::PageShown, this, &HtmlView::PageShown);
    setPage(entryPage);
}

// The page must go before its profile, which is a child of the view and would otherwise be
// deleted first.
HtmlView::~HtmlView()
{
    delete entryPage;
}

void HtmlView::PrepareApplication()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QCoreApplication::setAttribute(Qt::AA_DisableShaderDiskCache);
    // The engine's frames reach the window as images drawn like any widget's. Through OpenGL,
    // the program mapped and kept the system's whole OpenGL driver for them (some 35 MiB with
    // Mesa's software renderer), and the window composed itself through OpenGL for every paint
    // of any of its widgets.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    PageSchemes::Register();
}

void HtmlView::LoadPage(const QByteArray &html)
{
    switcher->Show(LibraryReferences::ReferToLibrary(html));
}

void HtmlView::SetCancelLoad(EntryPage::CancelLoadHook hook)
{
    entryPage->SetCancelLoad(std::move(hook));
}
