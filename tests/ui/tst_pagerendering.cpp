#include "BookLibrary.h"
#include "HtmlView.h"
#include "PageCompleter.h"
#include "PageProbe.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineProfile>
#include <QWebEngineScriptCollection>

// The view holds back the mutation records of a page being parsed until parsing has ended, loads
// UIkit's texts from addresses of their own, and places a page that only describes what it shows
// in the document of the page before. A page must look the same with all that as the engine
// alone makes it from the completed text: every page of the sample books, and pages of UIkit
// components whose start-up and own scripts are checked.
namespace {

QByteArray Filler()
{
    QByteArray filler;
    while (filler.size() < 200'000) {
        filler += "<p>Dosierungen beziehen sich auf getrocknete Drogen pro Tag.</p>\n";
    }
    return filler;
}

const QByteArray UikitHead =
    R"(<!DOCTYPE html><html><head><meta charset="utf-8"><style>{uikitcss}</style>)"
    R"(<script>{uikitjs}</script><script>{uikiticons}</script></head>)";

const QByteArray Components = R"(
<span uk-icon="icon: world"></span> <a href="" uk-icon="icon: heart; ratio: 2"></a>
<div class="uk-card uk-card-default uk-card-body"><h3 class="uk-card-title">Karte</h3></div>
<ul uk-accordion><li class="uk-open"><a class="uk-accordion-title" href="#">Eins</a>
<div class="uk-accordion-content">Erster Inhalt</div></li>
<li><a class="uk-accordion-title" href="#">Zwei</a>
<div class="uk-accordion-content">Zweiter Inhalt</div></li></ul>
<ul uk-tab><li class="uk-active"><a href="#">Links</a></li><li><a href="#">Rechts</a></li></ul>
<ul class="uk-switcher"><li>Linker Inhalt</li><li>Rechter Inhalt</li></ul>
<table class="uk-table uk-table-divider"><tr><th>Mittel</th><td>Ren Shen</td></tr></table>
)";

// UIkit components throughout a long body, and a page script of its own that watches a part
// of the page while it is parsed and changes it from a later script.
QByteArray ComponentsPage()
{
    const QByteArray filler = Filler();
    return PageCompleter::CompletePage(
        UikitHead +
        R"(<body><div id="watched"></div><script>window.seenRecords = 0;)"
        R"(window.ownScriptRuns = (window.ownScriptRuns || 0) + 1;)"
        R"(new MutationObserver(function (records) {)"
        R"(window.seenRecords += records.length; window.seenWhile = document.readyState; }))"
        R"(.observe(document.getElementById('watched'), {childList: true});</script>)" +
        Components + filler + Components +
        R"(<script>document.getElementById('watched').appendChild(document.createElement('i'));)"
        R"(</script></body></html>)");
}

// The same components in markup alone: such a page takes another's place in its document.
QByteArray ComponentsMarkupPage()
{
    return PageCompleter::CompletePage(UikitHead + "<body>" + Components + Filler() + Components +
                                       "</body></html>");
}

// Pages after which another must look as if loaded fresh.
QByteArray ThrowingPage()
{
    return PageCompleter::CompletePage(
        UikitHead + "<body><h1>Fehler</h1><script>document.body.style.background = 'red';"
                    "window.scrollTo(0, 100); throw new Error('kaputt');</script></body></html>");
}

QByteArray LargePage()
{
    return PageCompleter::CompletePage(UikitHead + "<body><pre>" + QByteArray(5'000'000, 'x') +
                                       "</pre></body></html>");
}

const QByteArray MarkupOnlyPage = "<html><head><title>Nur Markup</title></head><body>"
                                  "<h1>Nur Markup</h1><p>Ohne Bibliothek, ohne Skript.</p>"
                                  "</body></html>";

QByteArray SamplePage(qint64 docid)
{
    BookLibrary sample(QStringLiteral(ORLENTA_SAMPLE_ARCHIVE));
    return PageCompleter::CompletePage(sample.GetPage(docid));
}

// More than one colour: a picture of a page that came out blank compares equal to any other.
bool ShowsSomething(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != image.pixel(0, 0)) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

class TestPageRendering : public QObject
{
    Q_OBJECT

public:
    static void initMain() { HtmlView::PrepareApplication(); }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void pagesLookAsTheEngineAloneShowsThem_data();
    void pagesLookAsTheEngineAloneShowsThem();
    void pagesLookAsLoadedFresh_data();
    void pagesLookAsLoadedFresh();
    void pagesLookFreshAfterAnyPage_data();
    void pagesLookFreshAfterAnyPage();
    void uikitComponentsStart();
    void componentsWorkInAPlacedPage();
    void ownScriptsRunOncePerShowing();

private:
    bool Load(const QByteArray &page);
    // Loads the page as the engine alone shows it: the completed text, in a new document.
    bool LoadFresh(const QByteArray &page);
    QVariant Evaluate(const QString &script) { return PageProbe::Evaluate(*view, script); }
    // The page's picture once it stays the same.
    QImage Settled();
    QImage ShownWithHold(const QByteArray &page, bool hold);
    // Whether the document shown is still the one that was marked.
    void MarkDocument() { Evaluate(QStringLiteral("window.orlentaTestMark = true")); }
    bool SameDocument()
    {
        return Evaluate(QStringLiteral("window.orlentaTestMark === true")).toBool();
    }

    std::unique_ptr<HtmlView> view;
    qreal zoom = 1.0;
};

void TestPageRendering::initTestCase()
{
    view = std::make_unique<HtmlView>();
    view->resize(900, 700);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
}

// WebEngine pages must go before the application object does.
void TestPageRendering::cleanupTestCase()
{
    view.reset();
}

// The zoom is set again after every page: a new document may have reset it.
bool TestPageRendering::Load(const QByteArray &page)
{
    const bool loaded = PageProbe::LoadsAPage(
        *view, [&] { view->LoadPage(page); }, 60000);
    view->setZoomFactor(zoom);
    return loaded;
}

bool TestPageRendering::LoadFresh(const QByteArray &page)
{
    const bool loaded =
        PageProbe::LoadsAPage(*view, [&] { view->setUrl(QUrl(QStringLiteral("about:blank"))); }) &&
        PageProbe::LoadsAPage(
            *view, [&] { view->setContent(page, QStringLiteral("text/html;charset=UTF-8")); },
            60000);
    view->setZoomFactor(zoom);
    return loaded;
}

QImage TestPageRendering::Settled()
{
    // The zoom in force, and the frames the page has asked for so far drawn: on a busy machine
    // UIkit's start-up, which waits for a frame, may come later than three grabs.
    Evaluate(QStringLiteral("window.orlentaTestFrames = 0; requestAnimationFrame(() => "
                            "requestAnimationFrame(() => { window.orlentaTestFrames = 2; }));"));
    const QString drawn = QStringLiteral("window.orlentaTestFrames === 2 && "
                                         "Math.abs(window.devicePixelRatio - %1) < 0.01")
                              .arg(zoom);
    if (!QTest::qWaitFor([&] { return Evaluate(drawn).toBool(); }, 20000)) {
        qWarning("the page never drew its frames at zoom %g", zoom);
    }
    // Three grabs in a row alike, a tenth of a second apart.
    QImage image = view->grab().toImage();
    for (int attempt = 0, alike = 0; attempt < 100 && alike < 3; ++attempt) {
        QTest::qWait(100);
        QImage next = view->grab().toImage();
        alike = next == image ? alike + 1 : 0;
        image = std::move(next);
    }
    return image;
}

QImage TestPageRendering::ShownWithHold(const QByteArray &page, bool hold)
{
    QWebEngineScriptCollection *scripts = view->page()->profile()->scripts();
    const QList<QWebEngineScript> holdScripts =
        scripts->find(HtmlView::ParsedDocumentObserversScriptName);
    if (!hold) {
        for (const QWebEngineScript &script : holdScripts) {
            scripts->remove(script);
        }
    }
    // A new document, where the hold takes part.
    const bool loaded =
        PageProbe::LoadsAPage(*view, [&] { view->setUrl(QUrl(QStringLiteral("about:blank"))); }) &&
        Load(page);
    QImage shown = loaded ? Settled() : QImage();
    if (!hold) {
        for (const QWebEngineScript &script : holdScripts) {
            scripts->insert(script);
        }
    }
    return shown;
}

void TestPageRendering::pagesLookAsTheEngineAloneShowsThem_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::newRow("UIkit components") << ComponentsPage();
    BookLibrary sample(QStringLiteral(ORLENTA_SAMPLE_ARCHIVE));
    const BookRepository sampleBooks([&](QStringView name) { return sample.GetFile(name); });
    for (const BookDescription &book : BookTable::Books) {
        for (const QentoItem &item : sampleBooks.Items(book.book)) {
            QTest::newRow(qPrintable(BookLibrary::PageName(item.Docid)))
                << PageCompleter::CompletePage(sample.GetPage(item.Docid));
        }
    }
}

void TestPageRendering::pagesLookAsTheEngineAloneShowsThem()
{
    QFETCH(QByteArray, page);
    const QImage alone = ShownWithHold(page, false);
    const QImage held = ShownWithHold(page, true);
    QVERIFY(ShowsSomething(alone));
    QVERIFY(held == alone);
}

// Each page shown after another through the view, where a page may take the other's place in
// its document, and the same page loaded fresh: the same picture, at two zoom factors.
void TestPageRendering::pagesLookAsLoadedFresh_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<qreal>("factor");
    QTest::addColumn<bool>("placed");
    BookLibrary sample(QStringLiteral(ORLENTA_SAMPLE_ARCHIVE));
    const BookRepository sampleBooks([&](QStringView name) { return sample.GetFile(name); });
    QList<QPair<QString, QByteArray>> pages{
        {QStringLiteral("UIkit components markup"), ComponentsMarkupPage()}};
    for (const BookDescription &book : BookTable::Books) {
        for (const QentoItem &item : sampleBooks.Items(book.book)) {
            pages.append({BookLibrary::PageName(item.Docid),
                          PageCompleter::CompletePage(sample.GetPage(item.Docid))});
        }
    }
    for (const qreal factor : {1.0, 1.5}) {
        const QString at = QStringLiteral(" at %1 %").arg(factor * 100);
        for (qsizetype i = 0; i < pages.size(); ++i) {
            const QByteArray &before = pages[(i + pages.size() - 1) % pages.size()].second;
            QTest::newRow(qPrintable(pages[i].first + at))
                << before << pages[i].second << factor << true;
        }
        QTest::newRow(qPrintable(QStringLiteral("UIkit components with scripts") + at))
            << pages[1].second << ComponentsPage() << factor << false;
    }
}

void TestPageRendering::pagesLookAsLoadedFresh()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, page);
    QFETCH(bool, placed);
    QFETCH(qreal, factor);
    zoom = factor;
    const auto actualSize = qScopeGuard([this] {
        zoom = 1.0;
        view->setZoomFactor(zoom);
    });
    QVERIFY(LoadFresh(page));
    const QImage fresh = Settled();
    QVERIFY(ShowsSomething(fresh));
    QVERIFY(Load(before));
    MarkDocument();
    QVERIFY(Load(page));
    QCOMPARE(SameDocument(), placed);
    QCOMPARE(view->zoomFactor(), factor);
    QVERIFY(Settled() == fresh);
}

void TestPageRendering::pagesLookFreshAfterAnyPage_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("afterwards");
    QTest::addColumn<QByteArray>("page");
    const QByteArray sample = SamplePage(1001);
    const QString none;
    // Scrolled to its end, its first accordion closed and its second one opened.
    const QString scrolledAndOpened =
        QStringLiteral("document.querySelectorAll('.uk-accordion-title')[1].click();"
                       "document.querySelectorAll('.uk-accordion-title')[0].click();"
                       "window.scrollTo(0, document.body.scrollHeight);");
    for (const auto &[name, page] : {std::pair{QStringLiteral("sample page"), sample},
                                     std::pair{QStringLiteral("markup only"), MarkupOnlyPage}}) {
        QTest::newRow(qPrintable(name + QStringLiteral(" after a script that threw")))
            << ThrowingPage() << none << page;
        QTest::newRow(
            qPrintable(name + QStringLiteral(" after a page scrolled, an accordion open")))
            << ComponentsMarkupPage() << scrolledAndOpened << page;
        QTest::newRow(qPrintable(name + QStringLiteral(" after a 5 MB page")))
            << LargePage() << none << page;
    }
    QTest::newRow("components after a page scrolled, an accordion open")
        << ComponentsMarkupPage() << scrolledAndOpened << ComponentsMarkupPage();
}

void TestPageRendering::pagesLookFreshAfterAnyPage()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, afterwards);
    QFETCH(QByteArray, page);
    QVERIFY(LoadFresh(page));
    const QImage fresh = Settled();
    QVERIFY(Load(before));
    if (!afterwards.isEmpty()) {
        Evaluate(afterwards);
        QTRY_VERIFY(Evaluate(QStringLiteral("window.scrollY > 0")).toBool());
    }
    QVERIFY(Load(page));
    QVERIFY(Settled() == fresh);
}

void TestPageRendering::uikitComponentsStart()
{
    QVERIFY(Load(ComponentsPage()));
    // Icons at both ends of the body drawn, and the page's own observer told of its change.
    QTRY_COMPARE(Evaluate(QStringLiteral("document.querySelectorAll('[uk-icon] svg').length")),
                 QVariant(4));
    // It heard of it once the page was parsed, not at once.
    QCOMPARE(Evaluate(QStringLiteral("[seenRecords, seenWhile]")),
             QVariant(QVariantList{1, QStringLiteral("interactive")}));
    QCOMPARE(Evaluate(QStringLiteral("UIkit.getComponents(document.querySelector('[uk-tab]'))"
                                     ".tab !== undefined")),
             QVariant(true));
    // The engine's own observer again once the page is parsed.
    QCOMPARE(Evaluate(QStringLiteral("String(MutationObserver).includes('[native code]')")),
             QVariant(true));

    // The accordion and the tabs answer clicks.
    Evaluate(QStringLiteral("document.querySelectorAll('.uk-accordion-title')[1].click();"
                            "document.querySelectorAll('[uk-tab] a')[1].click();"));
    QTRY_COMPARE(Evaluate(QStringLiteral("document.querySelectorAll('[uk-accordion]')[0]"
                                         ".children[1].classList.contains('uk-open')")),
                 QVariant(true));
    QTRY_COMPARE(Evaluate(QStringLiteral("document.querySelectorAll('.uk-switcher')[0]"
                                         ".children[1].classList.contains('uk-active')")),
                 QVariant(true));
}

// In a page placed in the document of the one before, UIkit connects the components as it does
// at the start: icons drawn, the tabs' component made, the accordion and tabs answer clicks.
void TestPageRendering::componentsWorkInAPlacedPage()
{
    QVERIFY(Load(SamplePage(1001)));
    MarkDocument();
    QVERIFY(Load(ComponentsMarkupPage()));
    QVERIFY(SameDocument());
    QTRY_COMPARE(Evaluate(QStringLiteral("document.querySelectorAll('[uk-icon] svg').length")),
                 QVariant(4));
    QCOMPARE(Evaluate(QStringLiteral("UIkit.getComponents(document.querySelector('[uk-tab]'))"
                                     ".tab !== undefined")),
             QVariant(true));
    const QString secondOpen = QStringLiteral(
        "document.querySelectorAll('[uk-accordion]')[0].children[1].classList.contains('uk-open')");
    Evaluate(QStringLiteral("document.querySelectorAll('.uk-accordion-title')[1].click();"
                            "document.querySelectorAll('[uk-tab] a')[1].click();"));
    QTRY_COMPARE(Evaluate(secondOpen), QVariant(true));
    QTRY_COMPARE(Evaluate(QStringLiteral("document.querySelectorAll('.uk-switcher')[0]"
                                         ".children[1].classList.contains('uk-active')")),
                 QVariant(true));
    Evaluate(QStringLiteral("document.querySelectorAll('.uk-accordion-title')[1].click();"));
    QTRY_COMPARE(Evaluate(secondOpen), QVariant(false));
}

// A page with scripts of its own gets a document of its own each time it is shown: its script
// runs once, also when the same page is shown twice in a row.
void TestPageRendering::ownScriptsRunOncePerShowing()
{
    for (int showing = 0; showing < 2; ++showing) {
        QVERIFY(Load(ComponentsPage()));
        QCOMPARE(Evaluate(QStringLiteral("window.ownScriptRuns")), QVariant(1));
    }
}

QTEST_MAIN(TestPageRendering)
#include "tst_pagerendering.moc"
