/*
 * Turns the per-book counts of a search into one row of white texts, reports the book whose text
 * is clicked, and hides itself when no other book has an entry. Show rebuilds the row, and LayOut
 * gives each text its left and right edge within the current width. Painting, hovering and
 * clicking all rely on these edges, so their handlers run LayOut before they read them.
 */
#include "OtherBookCounts.h"

#include "BookTable.h"

#include <QLayout>
#include <QMouseEvent>
#include <QPainter>

namespace {

const QString Separator = QStringLiteral(" \u00B7 ");

} // namespace

OtherBookCounts::OtherBookCounts(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("OtherBookCounts"));
    setAccessibleName(QStringLiteral("In anderen Büchern"));
    // Without tracking, moves would arrive only while a button is held, and nothing would be
    // underlined under a free pointer.
    setMouseTracking(true);
    setMinimumWidth(0);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    hide();
}

QString OtherBookCounts::EntriesText(std::size_t count)
{
    return count == 1 ? QStringLiteral("1 Eintrag") : QStringLiteral("%1 Einträge").arg(count);
}

void OtherBookCounts::Show(const BookRepository::Counts &found, GlobalModule::Book shown)
{
    counts.clear();
    // hovered is an index into counts, so it must not outlive the entries it was taken from.
    hovered.reset();
    QStringList described;
    for (std::size_t position = 0; position < found.size(); ++position) {
        const BookDescription &book = BookTable::Books.at(position);
        if (book.book == shown || found[position] == 0) {
            continue;
        }
        const QString caption = BookText(book.caption);
        counts.push_back({book.book, QStringLiteral("%1 %2").arg(caption).arg(found[position])});
        described << QStringLiteral("%1: %2").arg(caption, EntriesText(found[position]));
    }
    setAccessibleDescription(described.join(QStringLiteral(", ")));
    setToolTip(described.isEmpty() ? QString()
                                   : QStringLiteral("Dieselbe Suche findet auch in ") +
                                         described.join(QStringLiteral(", ")));
    setVisible(!counts.empty());
    // The band gives the counts the room their text asks for, at once, so that a click lands on
    // the count it is drawn at.
    updateGeometry();
    if (QWidget *band = parentWidget(); band != nullptr && band->layout() != nullptr) {
        band->layout()->activate();
    }
    update();
}

void OtherBookCounts::Clear()
{
    // With no count above zero every book is skipped, so the widget ends up hidden and the book
    // named here makes no difference.
    Show({}, GlobalModule::Book::Arzneimittel);
}

QString OtherBookCounts::Text() const
{
    QStringList texts;
    for (const Count &count : counts) {
        texts << count.text;
    }
    return texts.join(Separator);
}

QSize OtherBookCounts::sizeHint() const
{
    return {fontMetrics().horizontalAdvance(Text()), fontMetrics().height()};
}

QSize OtherBookCounts::minimumSizeHint() const
{
    // A minimum width of zero lets the band squeeze the row below its text; LayOut then shortens
    // it.
    return {0, fontMetrics().height()};
}

void OtherBookCounts::LayOut()
{
    const QFontMetrics metrics = fontMetrics();
    int left = 0;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        Count &count = counts[i];
        const int separator = i == 0 ? 0 : metrics.horizontalAdvance(Separator);
        const int start = left + separator;
        const int room = width() - start;
        const int needed = metrics.horizontalAdvance(count.text);
        // Too narrow even for an ellipsis: the count gets an empty range, and left moves to the
        // far edge so that all later ones come out empty too. With width 100, separator 10,
        // ellipsis 12 and texts of 60, 50 and 40, the ranges are 0 to 60, 70 to 100 (elided) and
        // an empty one at 110.
        if (room < metrics.horizontalAdvance(QChar(0x2026)) + 1) {
            count.left = count.right = start;
            left = width();
            continue;
        }
        count.left = start;
        count.right = start + std::min(needed, room);
        left = count.right;
    }
}

void OtherBookCounts::paintEvent(QPaintEvent * /*event*/)
{
    LayOut();
    QPainter painter(this);
    painter.setPen(Qt::white);
    const QFontMetrics metrics = fontMetrics();
    // Centres the line of text: height 20, ascent 12 and descent 4 give baseline 14, with 2 left
    // above and below.
    const int baseline = (height() + metrics.ascent() - metrics.descent()) / 2;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        const Count &count = counts[i];
        // After the first empty range LayOut leaves only empty ones.
        if (count.right <= count.left) {
            break;
        }
        if (i > 0) {
            painter.drawText(count.left - metrics.horizontalAdvance(Separator), baseline,
                             Separator);
        }
        QFont font = painter.font();
        font.setUnderline(hovered == i);
        painter.setFont(font);
        const int room = count.right - count.left;
        painter.drawText(count.left, baseline,
                         metrics.horizontalAdvance(count.text) <= room
                             ? count.text
                             : metrics.elidedText(count.text, Qt::ElideRight, room));
        // The painter keeps its font, so the next separator would be underlined as well.
        font.setUnderline(false);
        painter.setFont(font);
    }
}

std::optional<std::size_t> OtherBookCounts::CountAt(int x) const
{
    for (std::size_t i = 0; i < counts.size(); ++i) {
        // The right edge is exclusive; separators and empty ranges therefore match no count.
        if (x >= counts[i].left && x < counts[i].right) {
            return i;
        }
    }
    return std::nullopt;
}

void OtherBookCounts::SetHovered(std::optional<std::size_t> count)
{
    if (hovered == count) {
        return;
    }
    hovered = count;
    if (hovered) {
        setCursor(Qt::PointingHandCursor);
    } else {
        unsetCursor();
    }
    update();
}

void OtherBookCounts::mouseMoveEvent(QMouseEvent *event)
{
    // A move can come after Show or a resize but before the next paint, when the stored edges are
    // out of date.
    LayOut();
    SetHovered(CountAt(event->position().toPoint().x()));
}

void OtherBookCounts::leaveEvent(QEvent * /*event*/)
{
    SetHovered(std::nullopt);
}

void OtherBookCounts::mouseReleaseEvent(QMouseEvent *event)
{
    LayOut();
    if (event->button() != Qt::LeftButton) {
        return;
    }
    if (const auto count = CountAt(event->position().toPoint().x())) {
        emit BookChosen(counts[*count].book);
    }
}
