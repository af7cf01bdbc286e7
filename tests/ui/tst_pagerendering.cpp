#include "BookLibrary.h"
#include "HtmlView.h"
#include "PageCompleter.h"
#include "PageProbe.h"

#include <QSignalSpy>
#include <QTest>
#include <QWebEngineProfile>
#include <QWebEngineScriptCollection>

// The view holds back the mutation records of a page being parsed until parsing has ended. A
// page must look the same with that as the engine alone makes it: every page of the sample
// books, and a page of UIkit components whose start-up and own scripts are checked.
namespace {

// UIkit components throughout a long body, and a page script of its own that watches a part
// of the page while it is parsed and changes it from a later script.
QByteArray ComponentsPage()
{
    QByteArray filler;
    while (filler.size() < 200'000) {
        filler += "<p>Dosierungen beziehen sich auf getrocknete Drogen pro Tag.</p>\n";
    }
    const QByteArray components = R"(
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
    return PageCompleter::CompletePage(
        R"(<!DOCTYPE html><html><head><meta charset="utf-8"><style>{uikitcss}</style>)"
        R"(<script>{uikitjs}</script><script>{uikiticons}</script></head><body>)"
        R"(<div id="watched"></div><script>window.seenRecords = 0;)"
        R"(new MutationObserver(function (records) {)"
        R"(window.seenRecords += records.length; window.seenWhile = document.readyState; }))"
        R"(.observe(document.getElementById('watched'), {childList: true});</script>)" +
        components + filler + components +
        R"(<script>document.getElementById('watched').appendChild(document.createElement('i'));)"
        R"(</script></body></html>)");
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
    void uikitComponentsStart();

private:
    bool Load(const QByteArray &page);
    QVariant Evaluate(const QString &script) { return PageProbe::Evaluate(*view, script); }
    // The page's picture once it stays the same.
    QImage Settled();
    QImage ShownWithHold(const QByteArray &page, bool hold);

    std::unique_ptr<HtmlView> view;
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

bool TestPageRendering::Load(const QByteArray &page)
{
    return PageProbe::LoadsAPage(
        *view, [&] { view->LoadPage(page); }, 60000);
}

QImage TestPageRendering::Settled()
{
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
    const bool loaded = Load(page);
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
    const BookLibrary sample(QStringLiteral(ORLENTA_SAMPLE_ARCHIVE));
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

QTEST_MAIN(TestPageRendering)
#include "tst_pagerendering.moc"
