/*
 * Checks a bar of four book buttons through its events, its painted pixels and its accessibility
 * interface. Most tests are fed by tables whose "actions" text is turned by Perform into events
 * sent straight to the toolbar, so no real pointer is involved. The results are read from
 * CurrentBook and the BookChanged signal, from an image rendered over a known band colour, or from
 * the accessible children. Colours are compared with Composed, which lays the same translucent
 * fills over the same band. Each test builds its own toolbar, so no choice or hover carries over.
 */
#include "QentoToolbar.h"

#include <QAccessible>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

using GlobalModule::Book;

namespace {

// The band is opaque, so any translucent fill laid over it still gives alpha 255.
const QColor bandColor(0xFF, 0x80, 0x00);
// Alpha is written as 255 minus a transparency: 255 - 0x77 is 136 and 255 - 0xAA is 85. "active"
// and "pressed" share one grey and differ only in alpha.
const QHash<QString, QColor> fillColors{
    {QStringLiteral("active"), QColor(0x80, 0x80, 0x80, 255 - 0x77)},
    {QStringLiteral("hover"), QColor(0xC0, 0xC0, 0xC0, 255 - 0xAA)},
    {QStringLiteral("pressed"), QColor(0x80, 0x80, 0x80, 255 - 0xAA)},
};
// In slot order, since the index serves as the slot number.
const QStringList pictureNames{
    QStringLiteral("ArzneimittelImage"), QStringLiteral("RezepturenImage"),
    QStringLiteral("FertigarzneienImage"), QStringLiteral("AkupunkturImage")};
// A quarter of the toolbar's initial width of 400.
constexpr int slotWidth = 100;
// Inside every slot's rounded fill, clear of its picture and its caption.
constexpr QPoint probeInSlot(10, 20);

// The button argument is the one that caused the event, buttons are those held afterwards. A press
// therefore passes the left button twice, a release passes left and none, and a drag passes none
// and left. The event is handled before this returns.
void SendMouse(QentoToolbar &toolbar, QEvent::Type type, int x, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    const QPointF position(x, 30);
    QMouseEvent event(type, position, toolbar.mapToGlobal(position), button, buttons,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&toolbar, &event);
}

// Plays a list of pointer actions such as "enter move:150 press:150 drag:420 release:420 leave",
// or "slot:2" for a chosen slot, as the window system would deliver them.
void Perform(QentoToolbar &toolbar, const QString &actions)
{
    for (const QString &action : actions.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString name = action.section(QLatin1Char(':'), 0, 0);
        // An action without a colon yields an empty section, which reads as 0. Positions outside
        // the toolbar, such as 420 or -30, are passed on unchanged, as happens when a pointer is
        // dragged out with the button held.
        const int x = action.section(QLatin1Char(':'), 1).toInt();
        if (name == QLatin1String("enter")) {
            // The pointer enters at x 0, so a test that needs it elsewhere adds a move.
            QEnterEvent event(QPointF(0, 30), QPointF(0, 30), toolbar.mapToGlobal(QPointF(0, 30)));
            QCoreApplication::sendEvent(&toolbar, &event);
        } else if (name == QLatin1String("leave")) {
            QEvent event(QEvent::Leave);
            QCoreApplication::sendEvent(&toolbar, &event);
        } else if (name == QLatin1String("move")) {
            SendMouse(toolbar, QEvent::MouseMove, x, Qt::NoButton, Qt::NoButton);
        } else if (name == QLatin1String("drag")) {
            SendMouse(toolbar, QEvent::MouseMove, x, Qt::NoButton, Qt::LeftButton);
        } else if (name == QLatin1String("press")) {
            SendMouse(toolbar, QEvent::MouseButtonPress, x, Qt::LeftButton, Qt::LeftButton);
        } else if (name == QLatin1String("release")) {
            SendMouse(toolbar, QEvent::MouseButtonRelease, x, Qt::LeftButton, Qt::NoButton);
        } else if (name == QLatin1String("slot")) {
            toolbar.ChooseSlot(x);
        } else {
            // QFAIL records the failure and returns from Perform only; the calling test goes on to
            // its own checks.
            QFAIL(qPrintable(QStringLiteral("unknown action ") + action));
        }
    }
}

// The toolbar as it looks over the band.
QImage RenderOverBand(QentoToolbar &toolbar)
{
    QImage image(toolbar.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(bandColor);
    // Passing DrawChildren alone leaves out the window background, which would otherwise be
    // painted over the band.
    toolbar.render(&image, {}, {}, QWidget::DrawChildren);
    return image;
}

// The band's colour with the named fills ("active+hover") laid over it in turn.
QColor Composed(const QString &fills)
{
    // One pixel in the format that RenderOverBand uses is enough. "active" over the band gives
    // about (187, 128, 68), and "active+hover" then about (189, 149, 109). The order matters
    // because each fill covers part of what lies below it. An empty text gives the plain band.
    QImage pixel(1, 1, QImage::Format_ARGB32_Premultiplied);
    pixel.fill(bandColor);
    QPainter painter(&pixel);
    for (const QString &fill : fills.split(QLatin1Char('+'), Qt::SkipEmptyParts)) {
        painter.fillRect(pixel.rect(), fillColors.value(fill));
    }
    painter.end();
    return pixel.pixelColor(0, 0);
}

// Allows each colour channel to be off by one for rounding, so an expected 187 accepts 186 to 188.
// Alpha has to match exactly.
bool Near(const QColor &actual, const QColor &expected)
{
    return qAbs(actual.red() - expected.red()) <= 1 &&
           qAbs(actual.green() - expected.green()) <= 1 &&
           qAbs(actual.blue() - expected.blue()) <= 1 && actual.alpha() == expected.alpha();
}

} // namespace

class TestQentoToolbar : public QObject
{
    Q_OBJECT

private slots:
    void opened();
    void chosenBook_data();
    void chosenBook();
    void paintedFills_data();
    void paintedFills();
    void pictures_data();
    void pictures();
    void accessibleTabs_data();
    void accessibleTabs();
    void accessiblePressChoosesTheBook_data();
    void accessiblePressChoosesTheBook();
    void accessibleTabsFollowTheirSlots();
    void narrowedSlots_data();
    void narrowedSlots();
    void captionsCutShortShowAsTooltips_data();
    void captionsCutShortShowAsTooltips();
};

void TestQentoToolbar::opened()
{
    const QentoToolbar toolbar;
    QCOMPARE(toolbar.size(), QSize(400, 60));
    QCOMPARE(toolbar.focusPolicy(), Qt::NoFocus);
    // Without tracking, Qt delivers moves only while a button is held, and the hover could not
    // follow a free pointer.
    QVERIFY(toolbar.hasMouseTracking());
    QCOMPARE(toolbar.CurrentBook(), Book::Arzneimittel);
}

void TestQentoToolbar::chosenBook_data()
{
    QTest::addColumn<QString>("actions");
    QTest::addColumn<Book>("book");

    // Every row starts from a click on "Rezepturen", so "unchanged" differs from the first book.
    QTest::newRow("release at 1") << "press:50 release:1" << Book::Arzneimittel;
    QTest::newRow("release at 99") << "press:50 release:99" << Book::Arzneimittel;
    QTest::newRow("same book again") << "press:150 release:101" << Book::Rezepturen;
    QTest::newRow("release at 201") << "press:50 release:201" << Book::Fertigarzneien;
    QTest::newRow("release at 299") << "press:50 release:299" << Book::Fertigarzneien;
    QTest::newRow("release at 301") << "press:50 release:301" << Book::Akupunktur;
    QTest::newRow("release at 399") << "press:50 release:399" << Book::Akupunktur;
    // Right of the toolbar the last slot is still chosen, whereas left of it nothing changes.
    QTest::newRow("dragged out to the right")
        << "press:50 drag:900 release:900" << Book::Akupunktur;
    // For a release exactly on a left border (0, 100, 200, 300) or further left than 0, the
    // expected book is the one already shown. The signal is still expected.
    QTest::newRow("release at 0") << "press:50 release:0" << Book::Rezepturen;
    QTest::newRow("dragged out to the left")
        << "press:350 drag:-30 release:-30" << Book::Rezepturen;
    // "Rezepturen" lies right of 100, so the book shown before this release is another one.
    QTest::newRow("release at 100") << "slot:3 press:50 release:100" << Book::Akupunktur;
    QTest::newRow("release at 200") << "press:250 release:200" << Book::Rezepturen;
    QTest::newRow("release at 300") << "press:350 release:300" << Book::Rezepturen;
    QTest::newRow("slot 0") << "slot:0" << Book::Arzneimittel;
    QTest::newRow("slot 1") << "slot:1" << Book::Rezepturen;
    QTest::newRow("slot 2") << "slot:2" << Book::Fertigarzneien;
    QTest::newRow("slot 3") << "slot:3" << Book::Akupunktur;
}

void TestQentoToolbar::chosenBook()
{
    QFETCH(QString, actions);
    QFETCH(Book, book);

    QentoToolbar toolbar;
    Perform(toolbar, QStringLiteral("enter move:150 press:150 release:150"));
    QCOMPARE(toolbar.CurrentBook(), Book::Rezepturen);
    // Created after the first click, so that click is not counted.
    QSignalSpy spy(&toolbar, &QentoToolbar::BookChanged);

    Perform(toolbar, actions);

    // One signal for every click, with the book the last one chose.
    QCOMPARE(spy.count(),
             actions.count(QLatin1String("release:")) + actions.count(QLatin1String("slot:")));
    QCOMPARE(spy.constLast().at(0).value<Book>(), book);
    QCOMPARE(toolbar.CurrentBook(), book);
}

void TestQentoToolbar::paintedFills_data()
{
    QTest::addColumn<QString>("actions");
    // Per slot, left to right, the fills that lie over the band there.
    QTest::addColumn<QStringList>("fills");

    QTest::newRow("opened") << "" << QStringList{"active", "", "", ""};
    // With no move yet, the hover lies on the first slot, on top of the current book's fill.
    QTest::newRow("entered before any move") << "enter" << QStringList{"active+hover", "", "", ""};
    QTest::newRow("hover follows the pointer")
        << "enter move:250" << QStringList{"active", "", "hover", ""};
    // For painting, a border belongs to the slot on its left: 300 lights the third slot, although
    // a click there would keep the current book.
    QTest::newRow("hover on a border lies left")
        << "enter move:300" << QStringList{"active", "", "hover", ""};
    // The fill stays at 150, the last move without a button, and neither the press at 350 nor the
    // drag to 380 shifts it. While the button is down, "pressed" takes the place of "hover".
    QTest::newRow("pressed where the pointer last moved freely")
        << "enter move:150 press:350 drag:380" << QStringList{"active", "pressed", "", ""};
    QTest::newRow("chosen book carries the fill")
        << "enter move:350 press:350 release:350" << QStringList{"", "", "", "active+hover"};
    QTest::newRow("chosen slot carries the fill") << "slot:2" << QStringList{"", "", "active", ""};
    // The release at 420 is past the right edge and chooses the last slot. After the pointer has
    // left, only the fill of the chosen book remains.
    QTest::newRow("leaving removes the hover")
        << "enter move:250 press:250 drag:420 release:420 leave"
        << QStringList{"", "", "", "active"};
    // Entering again starts on the first slot, not on the third, where the pointer was before it
    // left.
    QTest::newRow("leaving forgets the pointer")
        << "enter move:250 leave enter" << QStringList{"active+hover", "", "", ""};
}

void TestQentoToolbar::paintedFills()
{
    QFETCH(QString, actions);
    QFETCH(QStringList, fills);

    QentoToolbar toolbar;
    Perform(toolbar, actions);
    const QImage image = RenderOverBand(toolbar);

    for (int slot = 0; slot < fills.size(); ++slot) {
        // Slot 2, for example, is probed at (210, 20).
        const QColor actual = image.pixelColor(probeInSlot + QPoint(slot * slotWidth, 0));
        const QColor expected = Composed(fills.at(slot));
        QVERIFY2(Near(actual, expected), qPrintable(QStringLiteral("slot %1: %2, expected %3")
                                                        .arg(slot)
                                                        .arg(actual.name(QColor::HexArgb),
                                                             expected.name(QColor::HexArgb))));
    }
}

void TestQentoToolbar::pictures_data()
{
    QTest::addColumn<int>("scale");

    QTest::newRow("scale 1") << 1;
    QTest::newRow("scale 2") << 2;
    QTest::newRow("scale 3") << 3;
}

// Each slot shows its own picture, taken from the file for the display's scale.
void TestQentoToolbar::pictures()
{
    QFETCH(int, scale);

    // Follows Qt's naming for high-resolution pictures: no suffix at scale 1, "@2x" and "@3x"
    // above it.
    const QString suffix = scale == 1 ? QString() : QStringLiteral("@%1x").arg(scale);
    QentoToolbar toolbar;
    for (int slot = 0; slot < pictureNames.size(); ++slot) {
        // The current book's fill would lie under the picture.
        toolbar.ChooseSlot((slot + 1) % static_cast<int>(pictureNames.size()));
        // The image has the physical size, 800 by 120 at scale 2, while the pixel ratio keeps the
        // toolbar painting in its logical 400 by 60.
        QImage image(toolbar.size() * scale, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(scale);
        // Over a transparent ground the picture's own pixels arrive unblended and can be compared
        // exactly.
        image.fill(Qt::transparent);
        toolbar.render(&image, {}, {}, QWidget::DrawChildren);

        // Converted to the format of the rendered image, so that the comparison is about pixels
        // and not about how they are stored.
        const QImage file =
            QImage(QStringLiteral(":/pictures/%1%2.png").arg(pictureNames.at(slot), suffix))
                .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QVERIFY(!file.isNull());
        QCOMPARE(file.size(), QSize(32, 32) * scale);
        // A picture of 32 is centred in a slot of 100, which leaves (100 - 32) / 2 = 34 on each
        // side, and it starts 5 from the top. For slot 1 at scale 2 the area begins at (268, 10)
        // and is 64 by 64.
        const QRect area(QPoint(slot * slotWidth + 34, 5) * scale, file.size());
        QCOMPARE(image.copy(area), file);
    }
}

void TestQentoToolbar::accessibleTabs_data()
{
    QTest::addColumn<QString>("actions");
    QTest::addColumn<QStringList>("tabs");
    QTest::newRow("opened") << ""
                            << QStringList{"Arzneimittel*", "Rezepturen", "Fertigarzneien",
                                           "Akupunktur"};
    QTest::newRow("third slot clicked")
        << "enter move:250 press:250 release:250"
        << QStringList{"Arzneimittel", "Rezepturen", "Fertigarzneien*", "Akupunktur"};
    QTest::newRow("last slot chosen")
        << "slot:3" << QStringList{"Arzneimittel", "Rezepturen", "Fertigarzneien", "Akupunktur*"};
}

// Each child is a page tab named by its caption, "*" marking the selected one.
void TestQentoToolbar::accessibleTabs()
{
    QFETCH(QString, actions);
    QentoToolbar toolbar;
    // The toolbar is shown because the loop expects tabs that are not marked invisible.
    toolbar.show();
    Perform(toolbar, actions);
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(&toolbar);
    QVERIFY(list != nullptr);
    QCOMPARE(list->role(), QAccessible::PageTabList);
    QCOMPARE(list->childCount(), 4);
    QStringList tabs;
    for (int index = 0; index < list->childCount(); ++index) {
        QAccessibleInterface *tab = list->child(index);
        QVERIFY(tab != nullptr && tab->isValid());
        QCOMPARE(tab->role(), QAccessible::PageTab);
        QCOMPARE(tab->parent(), list);
        // Looking up a child and asking for its index must be inverse to each other.
        QCOMPARE(list->indexOfChild(tab), index);
        QVERIFY(tab->state().selectable);
        QVERIFY(!tab->state().invisible);
        // The whole list is compared at the end, so a missing mark fails just as a second one
        // does.
        tabs << tab->text(QAccessible::Name) + (tab->state().selected ? "*" : "");
    }
    QTEST(tabs, "tabs");
}

void TestQentoToolbar::accessiblePressChoosesTheBook_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<Book>("book");
    QTest::newRow("first") << 0 << Book::Arzneimittel;
    QTest::newRow("second") << 1 << Book::Rezepturen;
    QTest::newRow("third") << 2 << Book::Fertigarzneien;
    QTest::newRow("fourth") << 3 << Book::Akupunktur;
}

// As a click does, a press reports the book even when it stays the same.
void TestQentoToolbar::accessiblePressChoosesTheBook()
{
    QFETCH(int, tab);
    QFETCH(Book, book);
    QentoToolbar toolbar;
    // Starts on the second book, which makes the row "second" the case where the press changes
    // nothing and one signal is still due.
    Perform(toolbar, QStringLiteral("slot:1"));
    QSignalSpy spy(&toolbar, &QentoToolbar::BookChanged);
    QAccessibleInterface *child = QAccessible::queryAccessibleInterface(&toolbar)->child(tab);
    QAccessibleActionInterface *actions = child->actionInterface();
    QVERIFY(actions != nullptr);
    QCOMPARE(actions->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    // Tabs count from 0 but the keys from 1: tab 0 reports Ctrl+1 and tab 3 reports Ctrl+4.
    QCOMPARE(actions->keyBindingsForAction(QAccessibleActionInterface::pressAction()),
             QStringList{QStringLiteral("Ctrl+%1").arg(tab + 1)});
    actions->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.constFirst().at(0).value<Book>(), book);
    QCOMPARE(toolbar.CurrentBook(), book);
    // The interface fetched before the press is asked again, so it has to report the current state
    // and not the one at the time it was fetched.
    QVERIFY(child->state().selected);
}

// A tab lies where its button is painted, and a point there finds it.
void TestQentoToolbar::accessibleTabsFollowTheirSlots()
{
    QentoToolbar toolbar;
    toolbar.show();
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(&toolbar);
    for (int index = 0; index < 4; ++index) {
        // Accessible rectangles are in screen coordinates, hence the mapping; tab 2 starts 200 to
        // the right of the toolbar's corner.
        const QRect expected(toolbar.mapToGlobal(QPoint(index * slotWidth, 0)),
                             QSize(slotWidth, 60));
        QCOMPARE(list->child(index)->rect(), expected);
        // Pointers are compared here, so both ways of asking must return the same interface object
        // for a tab.
        QCOMPARE(list->childAt(expected.center().x(), expected.center().y()), list->child(index));
    }
}

// Narrower than 400, the four slots narrow alike: here 50 wide.
void TestQentoToolbar::narrowedSlots_data()
{
    QTest::addColumn<QString>("actions");
    QTest::addColumn<Book>("book");
    QTest::addColumn<QStringList>("fills");

    QTest::newRow("second slot") << "enter move:60 press:60 release:60" << Book::Rezepturen
                                 << QStringList{"", "active+hover", "", ""};
    // With slots of 50, x 100 is the border between the second and third slot. The hover lies on
    // the second, while the click keeps the first book.
    QTest::newRow("on a border") << "enter move:100 press:100 release:100" << Book::Arzneimittel
                                 << QStringList{"active", "hover", "", ""};
    QTest::newRow("last slot") << "enter move:160 press:160 release:160" << Book::Akupunktur
                               << QStringList{"", "", "", "active+hover"};
}

void TestQentoToolbar::narrowedSlots()
{
    QFETCH(QString, actions);
    QFETCH(Book, book);
    QFETCH(QStringList, fills);
    constexpr int narrowSlot = 50;

    QentoToolbar toolbar;
    toolbar.resize(4 * narrowSlot, 60);
    // A minimum width would hold the resize back, and the positions in the rows would then fall
    // into other slots.
    QCOMPARE(toolbar.width(), 4 * narrowSlot);
    Perform(toolbar, actions);
    QCOMPARE(toolbar.CurrentBook(), book);

    // Left of the picture, which fills the middle of a narrow slot.
    constexpr QPoint probeInNarrowSlot(3, 20);
    const QImage image = RenderOverBand(toolbar);
    for (int slot = 0; slot < 4; ++slot) {
        // A picture of 32 centred in 50 starts at 9, so the probe at 3 stays clear of it. Slot 3
        // is probed at (153, 20).
        QCOMPARE(image.pixelColor(QPoint(slot * narrowSlot, 0) + probeInNarrowSlot),
                 Composed(fills.at(slot)));
    }
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(&toolbar);
    QCOMPARE(list->child(1)->rect().width(), narrowSlot);
    // The accessible name stays the full caption even in a narrow slot.
    QCOMPARE(list->child(2)->text(QAccessible::Name), QStringLiteral("Fertigarzneien"));
}

void TestQentoToolbar::captionsCutShortShowAsTooltips_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("tooltip");

    // The widths give slots of 400 / 4 = 100, 240 / 4 = 60 and 144 / 4 = 36. The last is hardly
    // wider than a picture of 32.
    QTest::newRow("full width: no tooltip") << 400 << false;
    QTest::newRow("slots of 60: caption cut short") << 240 << true;
    QTest::newRow("slots of 36: pictures only") << 144 << true;
}

void TestQentoToolbar::captionsCutShortShowAsTooltips()
{
    QFETCH(int, width);
    QFETCH(bool, tooltip);

    QentoToolbar toolbar;
    toolbar.resize(width, 60);
    toolbar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&toolbar));
    // Five to the right of the third slot's left edge: x is 205, 125 or 77 for the three widths.
    const QPoint inThirdSlot(width / 4 * 2 + 5, 30);
    QHelpEvent help(QEvent::ToolTip, inThirdSlot, toolbar.mapToGlobal(inThirdSlot));
    QCoreApplication::sendEvent(&toolbar, &help);
    // An event starts out accepted, so at full width the check passes only if handling the event
    // ignored it.
    QCOMPARE(help.isAccepted(), tooltip);
    QCOMPARE(QToolTip::isVisible(), tooltip);
    if (tooltip) {
        QCOMPARE(QToolTip::text(), QStringLiteral("Fertigarzneien"));
    }
    // The tooltip belongs to the application and not to the toolbar, so it is dismissed here.
    QToolTip::hideText();
}

QTEST_MAIN(TestQentoToolbar)
#include "tst_qentotoolbar.moc"
