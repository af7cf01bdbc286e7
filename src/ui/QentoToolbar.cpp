#include "QentoToolbar.h"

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

struct Slot
{
    Book book;
    // The caption, and the picture's name without "Image".
    const char *name;
};

// Left to right; the third button is book 3 and the fourth book 2.
constexpr std::array<Slot, 4> Slots{{
    {Book::Arzneimittel, "Arzneimittel"},
    {Book::Rezepturen, "Rezepturen"},
    {Book::Fertigarzneien, "Fertigarzneien"},
    {Book::Akupunktur, "Akupunktur"},
}};
constexpr int slotWidth = 100;
constexpr int slotHeight = 60;
// Corner arcs of 10 x 10 points.
constexpr qreal cornerRadius = 5;
constexpr QPoint pictureOffset(34, 5);
constexpr qreal captionBaseline = 50;

// The scales 1, 2 and 3 of one picture.
using Picture = std::array<QPixmap, 3>;

// The colours are written as 0xAARRGGBB with AA the transparency (0 opaque, 255 invisible).
QColor FromTransparencyValue(QRgb value)
{
    return {qRed(value), qGreen(value), qBlue(value), 255 - qAlpha(value)};
}

Picture LoadPicture(const char *name)
{
    Picture picture;
    for (std::size_t index = 0; index < picture.size(); ++index) {
        const int scale = static_cast<int>(index) + 1;
        const QString suffix = scale == 1 ? QString() : QStringLiteral("@%1x").arg(scale);
        QPixmap &representation = picture.at(index);
        if (!representation.load(
                QStringLiteral(":/pictures/%1Image%2.png").arg(QLatin1String(name), suffix))) {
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
        picture = LoadPicture(Slots.at(slot).name);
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
    const auto *slot = std::find_if(Slots.begin(), Slots.end(), [book](const Slot &candidate) {
        return candidate.book == book;
    });
    return slot == Slots.end() ? 0 : SlotLeft(slot - Slots.begin());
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
    if (x <= 0 || x == 100 || x == 200 || x == 300) {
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

QentoToolbar::QentoToolbar(QWidget *parent) : QWidget(parent)
{
    setFixedSize(SlotLeft(Slots.size()), slotHeight);
    // Keyboard users switch books with the window's shortcuts instead.
    setFocusPolicy(Qt::NoFocus);
    // The hover fill follows the pointer without a held button.
    setMouseTracking(true);
    Open();
}

void QentoToolbar::ChooseSlot(int slot)
{
    Choose(Slots.at(static_cast<std::size_t>(slot)).book);
}

void QentoToolbar::Open()
{
    currentState = State::Normal;
    currentBook = Book::Arzneimittel;
    hoverColor = FromTransparencyValue(0xAAC0C0C0);
    pressedColor = FromTransparencyValue(0xAA808080);
    activeColor = FromTransparencyValue(0x77808080);
}

void QentoToolbar::Choose(Book book)
{
    currentBook = book;
    update();
    emit BookChanged(currentBook);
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
        const QString caption = QString::fromLatin1(Slots.at(slot).name);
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
    currentMouseY = qFloor(event->position().y());
    update();
}

void QentoToolbar::leaveEvent(QEvent * /*event*/)
{
    currentState = State::Normal;
    currentMouseX = -1;
    currentMouseY = -1;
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
