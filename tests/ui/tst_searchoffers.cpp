/*
 * Drives the real main window with synthetic keys and clicks to check what a search shows besides
 * its tree: hit counts of the other books, and offers when the current book has no hit. Each test
 * except the one for eliding builds a Reader, which writes a small archive to a temporary folder,
 * opens it and waits until the window is active. A test then calls Search, which blocks until the
 * follow-up control reports Shown, and compares the tree, counts and offers as plain text. The
 * expected numbers follow from the entry and page tables at the top, so changing a word there can
 * change several tests.
 */
#include "BookFixture.h"
#include "BookLibrary.h"
#include "HtmlView.h"
#include "MainMenuBar.h"
#include "MainWindow.h"
#include "OtherBookCounts.h"
#include "QentoToolbar.h"
#include "SearchField.h"
#include "SearchFollowUpControl.h"
#include "ZipWriter.h"

#include <QAccessible>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

using GlobalModule::Book;

namespace {

// Each book holds what only it, or it and some others, name; pages say a little more.
const QList<BookFixture::Entry> Arzneimittel{
    {1, -1, 1, "Tonisierende Mittel", "Kapitel Tonisierende Mittel"},
    {11, 1, 2, "Ren Shen", "Ren Shen; Ginsengwurzel; Radix Ginseng"},
    {12, 1, 3, "Dang Gui", "Dang Gui; Angelica"},
    {13, 1, 4, "Gan Cao", "Gan Cao; Süßholz"},
};
// Ginseng occurs in one entry here and Dekokt in both, which gives the expected "Rezepturen 1" and
// "Rezepturen 2".
const QList<BookFixture::Entry> Rezepturen{
    {21, -1, 1, "Si Jun Zi Tang", "Si Jun Zi Tang; Dekokt der vier Edlen; Ginseng"},
    {22, -1, 2, "Si Wu Tang", "Si Wu Tang; Dekokt der vier Substanzen"},
};
// Dekokt stands in the index text but not in page 31, while Moxa stands only in the page, so name
// and page searches can be told apart.
const QList<BookFixture::Entry> Akupunktur{{31, -1, 1, "Zusanli", "Zusanli; Ma 36; Dekokt"}};
// The title does not contain Ginseng; a name search finds this entry through its index text alone.
const QList<BookFixture::Entry> Fertigarzneien{{41, -1, 1, "Bu Zhong Yi Qi Wan", "Ginseng"}};
// Keyed by the entry's first number. The chapter, entry 1, has no page.
const std::vector<std::pair<qint64, QByteArray>> Pages{
    {11, "<p>Ginseng stärkt das Qi</p>"},
    {12, "<p>Dang Gui nährt das Blut</p>"},
    {13, "<p>Süßholz harmonisiert</p>"},
    {21, "<p>Ginseng im Dekokt</p>"},
    {22, "<p>Ein Dekokt</p>"},
    {31, "<p>Moxa</p>"},
    {41, "<p>Pillen mit Ginseng</p>"},
};

// One running reader per test or data row, so no search state leaks from one to the next. The
// members are destroyed in reverse order: the window goes before the library it was given, and the
// library before the folder that holds its archive.
struct Reader
{
    QTemporaryDir folder;
    std::unique_ptr<BookLibrary> library;
    std::unique_ptr<MainWindow> window;

    Reader()
    {
        const QString path = folder.filePath(QStringLiteral("qento.zip"));
        {
            // The inner scope matters: ZipWriter's destructor writes the central directory,
            // without which the archive cannot be opened as a ZIP below.
            ZipWriter archive(path);
            archive.Add(QStringLiteral("Arzneimittel.json"), BookFixture::IndexJson(Arzneimittel));
            archive.Add(QStringLiteral("Rezepturen.json"), BookFixture::IndexJson(Rezepturen));
            archive.Add(QStringLiteral("Akupunktur.json"), BookFixture::IndexJson(Akupunktur));
            archive.Add(QStringLiteral("Fertigarzneien.json"),
                        BookFixture::IndexJson(Fertigarzneien));
            for (const auto &[docid, html] : Pages) {
                archive.Add(BookLibrary::PageName(docid), html);
            }
        }
        library = std::make_unique<BookLibrary>(path);
        BookLibrary &books = *library;
        // The repository reads its index files through the library that receives it. The captured
        // reference stays good because the library lives on the heap and is not replaced.
        books.SetBooks(std::make_unique<BookRepository>(
            [&books](QStringView name) { return books.GetFile(name); }));
        window = std::make_unique<MainWindow>(books);
        window->show();
        window->activateWindow();
        // Keyboard focus needs an active window; without this wait, QApplication::focusWidget()
        // could still be null in the tests that follow the focus.
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }

    // Looks a control up by object name and type. A miss of either kind aborts the whole run, so
    // callers can use the reference unchecked.
    template <typename Control> Control &Find(const char *name) const
    {
        auto *control = window->findChild<Control *>(QLatin1String(name));
        if (control == nullptr) {
            qFatal("The window has no control %s", name);
        }
        return *control;
    }
    SearchField &Field() const { return Find<SearchField>("SearchControl1"); }
    // Children stand in parentheses after their parent and siblings are separated by spaces:
    // "Tonisierende Mittel(Ren Shen)" is the chapter with its one remaining entry.
    QString Tree() const { return BookFixture::Render(*Find<QTreeView>("TreeView1").model()); }
    OtherBookCounts &Counts() const { return Find<OtherBookCounts>("OtherBookCounts"); }
    // Hidden counts read as empty text, so a data row can expect "" for them.
    QString CountsShown() const { return Counts().isVisible() ? Counts().Text() : QString(); }
    // The offers of the empty tree, in their order.
    QList<QPushButton *> Offers() const
    {
        QList<QPushButton *> shown;
        // Hidden buttons are skipped, so offers left over from an earlier search do not count.
        for (QPushButton *offer : Find<QWidget>("SearchOffers").findChildren<QPushButton *>()) {
            if (offer->isVisible()) {
                shown << offer;
            }
        }
        // The order of child objects need not be the order on screen, so the buttons are sorted
        // from top to bottom.
        std::sort(shown.begin(), shown.end(),
                  [](const QWidget *a, const QWidget *b) { return a->y() < b->y(); });
        return shown;
    }
    QStringList OfferCaptions() const
    {
        QStringList captions;
        for (const QPushButton *offer : Offers()) {
            captions << offer->text();
        }
        return captions;
    }

    // Types text, presses Return and waits for what the search found besides its tree.
    bool Search(const QString &text, bool pageText = false) const
    {
        // Set before typing, so that the search already runs in the wanted mode.
        window->Menus().Edit().searchPageText->setChecked(pageText);
        // The spy exists before the first key, but wait() counts only signals that arrive while it
        // runs. Shown must therefore come from the event loop, after the Return key has been
        // handled.
        QSignalSpy shown(&Find<SearchFollowUpControl>("SearchFollowUp"),
                         &SearchFollowUpControl::Shown);
        Field().setFocus();
        Field().clear();
        QTest::keyClicks(&Field(), text);
        QTest::keyClick(&Field(), Qt::Key_Return);
        // False after ten seconds without the signal; callers wrap the call in QVERIFY.
        return shown.wait(10'000);
    }
};

} // namespace

// Declared in a source file, so the moc output has to be included at the end.
class TestSearchOffers : public QObject
{
    Q_OBJECT

public:
    // QTEST_MAIN calls this before it creates the application object, which is the last chance for
    // settings that must precede it.
    static void initMain() { HtmlView::PrepareApplication(); }

private slots:
    void countsOfTheOtherBooks_data();
    void countsOfTheOtherBooks();
    void aCountClickedShowsThatBookSearched();
    void anotherBookStopsTheCounts();
    void theToolbarStillShowsTheWholeBook();
    void countsElideAndStayClickable();
    void emptyTreeOffers_data();
    void emptyTreeOffers();
    void offerChosenWithTheKeyboard();
    void offerChosenWithTheMouse();
};

void TestSearchOffers::countsOfTheOtherBooks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("pageText");
    QTest::addColumn<QString>("tree");
    QTest::addColumn<QString>("counts");

    // Akupunktur has no ginseng and is left out rather than shown with 0; the current book,
    // Arzneimittel, is not counted either.
    QTest::newRow("names found here and in two other books")
        << "ginseng" << false << "Tonisierende Mittel(Ren Shen)"
        << "Rezepturen 1 \u00B7 Fertigarzneien 1";
    // Two formulas and one point name Dekokt. The archive adds Akupunktur before Fertigarzneien,
    // but the counts follow the toolbar instead.
    QTest::newRow("names found only elsewhere, in toolbar order")
        << "dekokt" << false << ""
        << "Rezepturen 2 \u00B7 Akupunktur 1";
    QTest::newRow("names found here alone: no counts")
        << "angelica" << false << "Tonisierende Mittel(Dang Gui)"
        << "";
    // Only page 31 says Moxa, so this row would find nothing with pageText off.
    QTest::newRow("pages found elsewhere") << "moxa" << true << ""
                                           << "Akupunktur 1";
    QTest::newRow("pages found here and elsewhere")
        << "ginseng" << true << "Tonisierende Mittel(Ren Shen)"
        << "Rezepturen 1 \u00B7 Fertigarzneien 1";
}

void TestSearchOffers::countsOfTheOtherBooks()
{
    QFETCH(QString, text);
    QFETCH(bool, pageText);
    const Reader reader;
    QVERIFY(reader.Search(text, pageText));
    QTEST(reader.Tree(), "tree");
    QTEST(reader.CountsShown(), "counts");
}

void TestSearchOffers::aCountClickedShowsThatBookSearched()
{
    const Reader reader;
    QVERIFY(reader.Search(QStringLiteral("ginseng")));
    OtherBookCounts &counts = reader.Counts();
    QSignalSpy toolbarClicks(&reader.Find<QentoToolbar>("ButtonCanvas"),
                             &QentoToolbar::BookChanged);
    QSignalSpy shown(&reader.Find<SearchFollowUpControl>("SearchFollowUp"),
                     &SearchFollowUpControl::Shown);
    // The width of the text up to the middle of the second name gives an x inside that count,
    // whatever font is in use.
    const int fertigarzneien =
        counts.fontMetrics().horizontalAdvance(QStringLiteral("Rezepturen 1 \u00B7 Ferti"));
    QTest::mouseClick(&counts, Qt::LeftButton, {}, QPoint(fertigarzneien, counts.height() / 2));

    QCOMPARE(reader.window->CurrentBook(), Book::Fertigarzneien);
    QCOMPARE(reader.Find<QentoToolbar>("ButtonCanvas").CurrentBook(), Book::Fertigarzneien);
    // The toolbar moves to the new book without emitting BookChanged, so the switch is not
    // mistaken for a click on the toolbar, which would show the whole book.
    QCOMPARE(toolbarClicks.count(), 0);
    QCOMPARE(reader.Field().text(), QStringLiteral("ginseng"));
    // Checked before waiting: the tree is filtered at once, while the counts arrive later.
    QCOMPARE(reader.Tree(), QStringLiteral("Bu Zhong Yi Qi Wan"));
    // And the counts now of the books other than Fertigarzneien.
    QVERIFY(shown.wait(10'000));
    QCOMPARE(reader.CountsShown(), QStringLiteral("Arzneimittel 1 \u00B7 Rezepturen 1"));
}

void TestSearchOffers::anotherBookStopsTheCounts()
{
    const Reader reader;
    // Search() is not used here, because it would wait for the very signal that must not come.
    QSignalSpy shown(&reader.Find<SearchFollowUpControl>("SearchFollowUp"),
                     &SearchFollowUpControl::Shown);
    QTest::keyClicks(&reader.Field(), QStringLiteral("ginseng"));
    QTest::keyClick(&reader.Field(), Qt::Key_Return);
    // Before the tree has painted, so before the counts have even started.
    QTest::keyClick(reader.window.get(), Qt::Key_4, Qt::ControlModifier);
    // Absence can only be shown by waiting, so this test takes a full second when it passes.
    QVERIFY(!shown.wait(1'000));
    QVERIFY(!reader.Counts().isVisible());
    // Zusanli does not contain ginseng, so seeing it means that the whole book is shown, not a
    // search in it.
    QCOMPARE(reader.Tree(), QStringLiteral("Zusanli"));
}

// Part of the band's own behaviour: the whole book, the field's text left as it is.
void TestSearchOffers::theToolbarStillShowsTheWholeBook()
{
    const Reader reader;
    QVERIFY(reader.Search(QStringLiteral("dekokt")));
    QVERIFY(reader.Counts().isVisible());
    // The fixed point lies on the Rezepturen button; a new toolbar layout would need a new point.
    QTest::mouseClick(&reader.Find<QentoToolbar>("ButtonCanvas"), Qt::LeftButton, {},
                      QPoint(150, 30));
    QCOMPARE(reader.window->CurrentBook(), Book::Rezepturen);
    QCOMPARE(reader.Tree(), QStringLiteral("Si Jun Zi Tang Si Wu Tang"));
    QCOMPARE(reader.Field().text(), QStringLiteral("dekokt"));
    QVERIFY(!reader.Counts().isVisible());
    // Offers belong to an empty tree, and the tree is now filled.
    QVERIFY(reader.Offers().isEmpty());
}

void TestSearchOffers::countsElideAndStayClickable()
{
    // Tests the widget alone, without a window or archive, so its width can be set freely.
    OtherBookCounts counts;
    // Value-initialised, so the books not set below have 0 hits and are left out of the text.
    BookRepository::Counts found{};
    found[1] = 12; // Rezepturen
    found[3] = 3;  // Akupunktur
    counts.Show(found, Book::Arzneimittel);
    QCOMPARE(counts.Text(), QStringLiteral("Rezepturen 12 \u00B7 Akupunktur 3"));
    // A zero minimum width lets a layout squeeze the counts instead of widening the window.
    QCOMPARE(counts.minimumSizeHint().width(), 0);
    QSignalSpy chosen(&counts, &OtherBookCounts::BookChosen);
    const int full = counts.sizeHint().width();
    const int akupunktur =
        counts.fontMetrics().horizontalAdvance(QStringLiteral("Rezepturen 12 \u00B7 Aku"));

    counts.resize(full, counts.sizeHint().height());
    QTest::mouseClick(&counts, Qt::LeftButton, {}, QPoint(akupunktur, 5));
    // takeFirst() also removes the signal, so each later check sees only its own click.
    QCOMPARE(chosen.takeFirst().at(0).value<Book>(), Book::Akupunktur);

    // Too narrow for the first count: it is cut short, still answers, and the second is gone.
    const int narrow = counts.fontMetrics().horizontalAdvance(QStringLiteral("Rezepturen 1"));
    counts.resize(narrow, counts.sizeHint().height());
    QTest::mouseClick(&counts, Qt::LeftButton, {}, QPoint(narrow - 2, 5));
    QCOMPARE(chosen.takeFirst().at(0).value<Book>(), Book::Rezepturen);
    // Five pixels beyond the new right edge: a position there must no longer choose a book.
    QTest::mouseClick(&counts, Qt::LeftButton, {}, QPoint(narrow + 5, 5));
    QVERIFY(chosen.isEmpty());
}

void TestSearchOffers::emptyTreeOffers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("pageText");
    QTest::addColumn<QStringList>("offers");

    // Ginseng occurs in three books, but the offer says 1: it counts the current book only.
    QTest::newRow("a swapped pair of letters")
        << "ginsegn" << false << QStringList{"Meinten Sie \u201Eginseng\u201C? 1 Eintrag"};
    // One offer per book with hits, in toolbar order; 2 takes the plural "Einträge", 1 the
    // singular "Eintrag".
    QTest::newRow("found only in other books")
        << "dekokt" << false
        << QStringList{"In Rezepturen: 2 Einträge", "In Akupunktur: 1 Eintrag"};
    // "harmonisiert" occurs only in page 13, not in the index texts, so the suggestion has to come
    // from the page words.
    QTest::newRow("a page word one letter off")
        << "harmonisirt" << true << QStringList{"Meinten Sie \u201Eharmonisiert\u201C? 1 Eintrag"};
    // Shown is still emitted and the heading still appears; only the buttons are missing.
    QTest::newRow("nothing to offer") << "xylophon" << false << QStringList{};
}

void TestSearchOffers::emptyTreeOffers()
{
    QFETCH(QString, text);
    QFETCH(bool, pageText);
    const Reader reader;
    if (pageText) {
        // The page words come from the index, which the first search prepares.
        QVERIFY(reader.Search(QStringLiteral("qi"), true));
        // Polled separately, because Shown for the first search does not by itself prove that the
        // index is ready.
        QTRY_VERIFY_WITH_TIMEOUT(reader.library->PageTexts().IsReady(0), 10'000);
    }
    QVERIFY(reader.Search(text, pageText));
    QCOMPARE(reader.Tree(), QString());
    QTEST(reader.OfferCaptions(), "offers");
    auto &heading = reader.Find<QWidget>("SearchOffersHeading");
    QVERIFY(heading.isVisible());
    // The heading quotes the text as typed, not the suggested correction, so a screen reader
    // announces what was not found.
    QVERIFY(QAccessible::queryAccessibleInterface(&heading)
                ->text(QAccessible::Name)
                .contains(QStringLiteral("\u201E%1\u201C").arg(text)));
    for (QPushButton *offer : reader.Offers()) {
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(offer);
        QCOMPARE(accessible->role(), QAccessible::Button);
        QCOMPARE(accessible->text(QAccessible::Name), offer->text());
    }
}

// The down arrow or Tab reaches the offers from the field; Return takes one.
void TestSearchOffers::offerChosenWithTheKeyboard()
{
    const Reader reader;
    QVERIFY(reader.Search(QStringLiteral("ginsegn")));
    QCOMPARE(reader.Offers().size(), 1);
    // Search() leaves the focus in the field, so Tab starts from there.
    QTest::keyClick(&reader.Field(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), reader.Offers().front());
    // Up on the first offer leads back to the field, from which Down is then tried as the second
    // way in.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QCOMPARE(QApplication::focusWidget(), &reader.Field());
    QTest::keyClick(&reader.Field(), Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), reader.Offers().front());

    // Created after the first search, so it records only the search that the offer starts.
    QSignalSpy shown(&reader.Find<SearchFollowUpControl>("SearchFollowUp"),
                     &SearchFollowUpControl::Shown);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Taking a suggestion rewrites the field and searches the same book again. These checks come
    // before the wait because the tree and focus change at once; only the counts follow later.
    QCOMPARE(reader.Field().text(), QStringLiteral("ginseng"));
    QCOMPARE(reader.Tree(), QStringLiteral("Tonisierende Mittel(Ren Shen)"));
    QCOMPARE(QApplication::focusWidget(), &reader.Field());
    QVERIFY(reader.Offers().isEmpty());
    QVERIFY(shown.wait(10'000));
    QCOMPARE(reader.CountsShown(), QStringLiteral("Rezepturen 1 \u00B7 Fertigarzneien 1"));
}

void TestSearchOffers::offerChosenWithTheMouse()
{
    const Reader reader;
    QVERIFY(reader.Search(QStringLiteral("dekokt")));
    QSignalSpy toolbarClicks(&reader.Find<QentoToolbar>("ButtonCanvas"),
                             &QentoToolbar::BookChanged);
    // The offers are Rezepturen, then Akupunktur, so index 1 is the second book. Unlike a spelling
    // suggestion, a book offer keeps the field's text and changes the book.
    QTest::mouseClick(reader.Offers().at(1), Qt::LeftButton);
    QCOMPARE(reader.window->CurrentBook(), Book::Akupunktur);
    QCOMPARE(reader.Find<QentoToolbar>("ButtonCanvas").CurrentBook(), Book::Akupunktur);
    QCOMPARE(toolbarClicks.count(), 0);
    QCOMPARE(reader.Field().text(), QStringLiteral("dekokt"));
    QCOMPARE(reader.Tree(), QStringLiteral("Zusanli"));
}

QTEST_MAIN(TestSearchOffers)
#include "tst_searchoffers.moc"
