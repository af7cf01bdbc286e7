#include "QentoToolbar.h"

#include "BookTable.h"
#include "TextColor.h"
#include "ToolbarAccessible.h"

#include <QAccessible>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QtMath>
#include <algorithm>
#include <array>
#include <optional>

using GlobalModule::Book;

namespace {

// Left to right; the third button is book 3 and the fourth book 2.
constexpr auto &Slots = BookTable::Books;
constexpr int slotWidth = 100;
constexpr int slotHeight = 60;
// Corner arcs of 10 x 10 points.
constexpr qreal cornerRadius = 5;
constexpr QPoint pictureOffset(34, 5);
constexpr qreal captionBaseline = 50;

// The scales 1, 2 and 3 of one picture.
using Picture = std::array<QPixmap, 3>;

// The colours are written as 0xTTRRGGBB with TT the transparency, as the books write theirs.
QColor FromTransparencyValue(quint32 value)
{
    return QColor::fromRgba(TextColor::ToRgba(value));
}

Picture LoadPicture(std::string_view name)
{
    Picture picture;
    for (std::size_t index = 0; index < picture.size(); ++index) {
        const int scale = static_cast<int>(index) + 1;
        const QString suffix = scale == 1 ? QString() : QStringLiteral("@%1x").arg(scale);
        QPixmap &representation = picture.at(index);
        if (!representation.load(
                QStringLiteral(":/pictures/%1%2.png").arg(BookText(name), suffix))) {
            return {};
        }
        representation.setDevicePixelRatio(scale);
    }
    return picture;
}

// Loaded on first use and kept for the life of the process. A picture that did not load is not
// kept, so the next paint tries again.
const QPixmap &SlotPicture(std::size_t slot, qreal devicePixelRatio)
{
    static std::array<Picture, Slots.size()> pictures;
    Picture &picture = pictures.at(slot);
    if (picture.front().isNull()) {
        picture = LoadPicture(Slots.at(slot).picture);
    }
    const auto scale = std::clamp(static_cast<std::size_t>(std::ceil(devicePixelRatio)),
                                  std::size_t{1}, picture.size());
    return picture.at(scale - 1);
}

int SlotLeft(std::size_t slot)
{
    return static_cast<int>(slot) * slotWidth;
}

int BookSlotLeft(Book book)
{
    return SlotLeft(BookTable::PositionOf(book).value_or(0));
}

// A pointer on a border between two buttons, or outside (-1), counts to the button on its left.
int PointerSlotLeft(qint64 x)
{
    return static_cast<int>(std::clamp<qint64>((x - 1) / slotWidth, 0, Slots.size() - 1)) *
           slotWidth;
}

// A release on a border or left of the control chooses nothing; far right still chooses the
// last button.
std::optional<Book> BookAt(qint64 x)
{
    if (x <= 0 || (x % slotWidth == 0 && x < SlotLeft(Slots.size()))) {
        return std::nullopt;
    }
    return Slots.at(std::min<std::size_t>(x / slotWidth, Slots.size() - 1)).book;
}

void FillSlot(QPainter &painter, int left, const QColor &color)
{
    painter.setBrush(color);
    painter.drawRoundedRect(QRectF(left, 0, slotWidth, slotHeight), cornerRadius, cornerRadius);
}

} // namespace

QentoToolbar::QentoToolbar(QWidget *parent)
    : QWidget(parent), hoverColor(FromTransparencyValue(0xAAC0C0C0)),
      pressedColor(FromTransparencyValue(0xAA808080)),
      activeColor(FromTransparencyValue(0x77808080))
{
    setFixedSize(SlotLeft(Slots.size()), slotHeight);
    // Keyboard users switch books with the window's shortcuts instead.
    setFocusPolicy(Qt::NoFocus);
    // The hover fill follows the pointer without a held button.
    setMouseTracking(true);
    // Painted buttons are nothing to assistive technology until the toolbar describes them.
    static const bool describedToAssistiveTechnology = [] {
        QAccessible::installFactory(&ToolbarAccessible::Create);
        return true;
    }();
    Q_UNUSED(describedToAssistiveTechnology)
}

void QentoToolbar::ChooseSlot(int slot)
{
    Choose(Slots.at(static_cast<std::size_t>(slot)).book);
}

void QentoToolbar::Choose(Book book)
{
    ShowAsCurrent(book);
    emit BookChanged(currentBook);
}

void QentoToolbar::ShowAsCurrent(Book book)
{
    const Book previousBook = currentBook;
    currentBook = book;
    update();
    if (previousBook != currentBook) {
        ReportSelectedTabs({previousBook, currentBook});
    }
}

void QentoToolbar::ReportSelectedTabs(std::initializer_list<Book> changed)
{
    if (!QAccessible::isActive()) {
        return;
    }
    QAccessible::State selection;
    selection.selected = true;
    for (const Book book : changed) {
        QAccessibleStateChangeEvent event(this, selection);
        event.setChild(static_cast<int>(BookTable::PositionOf(book).value_or(0)));
        QAccessible::updateAccessibility(&event);
    }
}

// No background of its own: the band behind the control shows through around the fills.
void QentoToolbar::paintEvent(QPaintEvent * /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    FillSlot(painter, BookSlotLeft(currentBook), activeColor);
    if (currentState == State::Hover) {
        FillSlot(painter, PointerSlotLeft(currentMouseX), hoverColor);
    } else if (currentState == State::Pressed) {
        FillSlot(painter, PointerSlotLeft(currentMouseX), pressedColor);
    }

    painter.setPen(Qt::white);
    // The device painted on, which differs from the widget when it is rendered into an image.
    const qreal devicePixelRatio = painter.paintEngine()->paintDevice()->devicePixelRatio();
    for (std::size_t slot = 0; slot < Slots.size(); ++slot) {
        const int left = SlotLeft(slot);
        painter.drawPixmap(pictureOffset + QPoint(left, 0), SlotPicture(slot, devicePixelRatio));
        const QString caption = BookText(Slots.at(slot).caption);
        const qreal captionLeft =
            left + (slotWidth - painter.fontMetrics().horizontalAdvance(caption)) / 2.0;
        painter.drawText(QPointF(captionLeft, captionBaseline), caption);
    }
}

void QentoToolbar::enterEvent(QEnterEvent * /*event*/)
{
    currentState = State::Hover;
    update();
}

void QentoToolbar::mouseMoveEvent(QMouseEvent *event)
{
    // A press keeps its fill on the slot of the last free move; only the release position
    // chooses the book.
    if (event->buttons() != Qt::NoButton) {
        return;
    }
    currentMouseX = qFloor(event->position().x());
    update();
}

void QentoToolbar::leaveEvent(QEvent * /*event*/)
{
    currentState = State::Normal;
    currentMouseX = -1;
    update();
}

// Accepting the press makes the control receive the matching release, wherever it happens.
void QentoToolbar::mousePressEvent(QMouseEvent * /*event*/)
{
    currentState = State::Pressed;
    update();
}

void QentoToolbar::mouseReleaseEvent(QMouseEvent *event)
{
    currentState = State::Hover;
    Choose(BookAt(qFloor(event->position().x())).value_or(currentBook));
}
