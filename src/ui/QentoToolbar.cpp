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
#include <QToolTip>
#include <QtMath>
#include <algorithm>
#include <array>
#include <optional>

using GlobalModule::Book;

namespace {

// Left to right; the third button is book 3 and the fourth book 2.
constexpr auto &Slots = BookTable::Books;
constexpr int slotCount = static_cast<int>(Slots.size());
// A slot's width where the band has room; narrower, every slot narrows alike.
constexpr int slotWidth = 100;
constexpr int slotHeight = 60;
// The narrowest a slot gets: its picture with a little room either side.
constexpr int narrowestSlot = 36;
// Where a slot is narrower, a caption cut to fewer letters than these is left out.
constexpr int fewestCaptionLetters = 3;
// Between a cut caption and its slot's edges.
constexpr int captionPadding = 2;
// Corner arcs of 10 x 10 points.
constexpr qreal cornerRadius = 5;
constexpr int pictureTop = 5;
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

// A pointer on a border between two buttons, or outside (-1), counts to the button on its left.
std::size_t PointerSlot(qint64 x, int width)
{
    return static_cast<std::size_t>(std::clamp<qint64>((x - 1) / width, 0, slotCount - 1));
}

// A release on a border or left of the control chooses nothing; far right still chooses the
// last button.
std::optional<Book> BookAt(qint64 x, int width)
{
    if (x <= 0 || (x % width == 0 && x < qint64(slotCount) * width)) {
        return std::nullopt;
    }
    return Slots.at(std::min<std::size_t>(x / width, Slots.size() - 1)).book;
}

} // namespace

QentoToolbar::QentoToolbar(QWidget *parent)
    : QWidget(parent), hoverColor(FromTransparencyValue(0xAAC0C0C0)),
      pressedColor(FromTransparencyValue(0xAA808080)),
      activeColor(FromTransparencyValue(0x77808080))
{
    setMinimumSize(slotCount * narrowestSlot, slotHeight);
    setMaximumSize(slotCount * slotWidth, slotHeight);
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

QSize QentoToolbar::sizeHint() const
{
    return maximumSize();
}

int QentoToolbar::SlotWidth() const
{
    return std::max(1, width() / slotCount);
}

void QentoToolbar::FillSlot(QPainter &painter, std::size_t slot, const QColor &color) const
{
    painter.setBrush(color);
    painter.drawRoundedRect(QRectF(int(slot) * SlotWidth(), 0, SlotWidth(), slotHeight),
                            cornerRadius, cornerRadius);
}

// Where the slots have their full width, the captions show whole, as they always did.
QString QentoToolbar::ShownCaption(std::size_t slot) const
{
    QString caption = BookText(Slots.at(slot).caption);
    if (SlotWidth() >= slotWidth) {
        return caption;
    }
    const QString elided =
        fontMetrics().elidedText(caption, Qt::ElideRight, SlotWidth() - 2 * captionPadding);
    return elided.size() > fewestCaptionLetters ? elided : QString();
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
    FillSlot(painter, BookTable::PositionOf(currentBook).value_or(0), activeColor);
    if (currentState == State::Hover) {
        FillSlot(painter, PointerSlot(currentMouseX, SlotWidth()), hoverColor);
    } else if (currentState == State::Pressed) {
        FillSlot(painter, PointerSlot(currentMouseX, SlotWidth()), pressedColor);
    }

    painter.setPen(Qt::white);
    // The device painted on, which differs from the widget when it is rendered into an image.
    const qreal devicePixelRatio = painter.paintEngine()->paintDevice()->devicePixelRatio();
    // A picture of a scale above the display's, at 150 % say, is drawn smaller, not blurred.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const int width = SlotWidth();
    for (std::size_t slot = 0; slot < Slots.size(); ++slot) {
        const int left = int(slot) * width;
        const QPixmap &picture = SlotPicture(slot, devicePixelRatio);
        const int pictureWidth = qRound(picture.deviceIndependentSize().width());
        painter.drawPixmap(QPoint(left + (width - pictureWidth) / 2, pictureTop), picture);
        const QString caption = ShownCaption(slot);
        const qreal captionLeft =
            left + (width - painter.fontMetrics().horizontalAdvance(caption)) / 2.0;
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
    Choose(BookAt(qFloor(event->position().x()), SlotWidth()).value_or(currentBook));
}

// A caption that the slot shows cut short, or not at all, shows whole over its slot.
bool QentoToolbar::event(QEvent *event)
{
    const auto *help = dynamic_cast<const QHelpEvent *>(event);
    if (event->type() != QEvent::ToolTip || help == nullptr) {
        return QWidget::event(event);
    }
    const std::size_t slot = PointerSlot(help->pos().x(), SlotWidth());
    const QString caption = BookText(Slots.at(slot).caption);
    if (ShownCaption(slot) == caption) {
        QToolTip::hideText();
        event->ignore();
    } else {
        QToolTip::showText(help->globalPos(), caption, this,
                           QRect(int(slot) * SlotWidth(), 0, SlotWidth(), slotHeight));
    }
    return true;
}
