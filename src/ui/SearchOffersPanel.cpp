/*
 * Builds and places the panel in two steps: ShowNothingFound clears the old offers, sets the
 * heading and makes the panel visible, then ShowOffers adds the buttons without showing the panel
 * itself. A single event filter serves the viewport, the search field and the offer buttons,
 * keeping the panel fitted to the tree and moving the focus by keyboard. The offers vector gives
 * the order for the tab chain and the arrow keys alike.
 */
#include "SearchOffersPanel.h"

#include "BookTable.h"
#include "OtherBookCounts.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

using GlobalModule::Book;

namespace {

// Gives an empty text for a book that has no position in the book table.
QString CaptionOf(Book book)
{
    const auto position = BookTable::PositionOf(book);
    return position ? BookText(BookTable::Books.at(*position).caption) : QString();
}

QString Quoted(const QString &text)
{
    return QStringLiteral("\u201E%1\u201C").arg(text);
}

} // namespace

SearchOffersPanel::SearchOffersPanel(QWidget &tree, QWidget &area, QWidget &searchField,
                                     QWidget &next)
    : QFrame(&area), viewport(tree), field(searchField), afterOffers(next),
      heading(new QLabel(this)), outcome(new QLabel(this)), rows(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("SearchOffers"));
    setAccessibleName(QStringLiteral("Suchvorschläge"));
    // White, as the tree it lies over.
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setStyleSheet(QStringLiteral(
        "QPushButton { text-align: left; border: none; padding: 3px 4px; color: #00508C; }"
        "QPushButton:hover { text-decoration: underline; }"
        "QPushButton:focus { background: #FFE6CC; text-decoration: underline; }"
        "QLabel { color: #404040; padding: 0 1px; }"));
    heading->setObjectName(QStringLiteral("SearchOffersHeading"));
    // With wrapping on, the height the panel needs depends on its width, which FitToTree takes
    // into account.
    heading->setWordWrap(true);
    outcome->setWordWrap(true);
    rows->setContentsMargins(6, 8, 6, 8);
    rows->setSpacing(2);
    rows->addWidget(heading);
    rows->addWidget(outcome);
    viewport.installEventFilter(this);
    // The down arrow in the search field goes to the offers.
    field.installEventFilter(this);
    hide();
}

// Deletion is deferred because this can run inside a button's own click, when OfferChosen leads to
// a new search. Hiding the buttons takes them out of the layout at once, and clearing the vector
// keeps the event filter from finding them.
void SearchOffersPanel::RemoveOffers()
{
    for (QPushButton *offer : offers) {
        offer->hide();
        offer->deleteLater();
    }
    offers.clear();
    outcome->clear();
    outcome->hide();
}

void SearchOffersPanel::ShowNothingFound(const SearchFollowUp::Request &request)
{
    RemoveOffers();
    const QString book = CaptionOf(request.book);
    // Both values go into one arg call, so a search text that itself contains %1 or %2 is not
    // substituted again.
    heading->setText(
        request.kind == SearchFollowUp::Kind::PageText
            ? QStringLiteral("Keine Seite in %1 enthält %2.").arg(book, Quoted(request.searchText))
            : QStringLiteral("Kein Eintrag in %1 enthält %2.")
                  .arg(book, Quoted(request.searchText)));
    FitToTree();
    show();
    raise();
}

void SearchOffersPanel::ShowOffers(const SearchFollowUp &followUp)
{
    RemoveOffers();
    const Book book = followUp.request.book;
    for (const SearchOffer &offer : followUp.offers) {
        AddOffer(QStringLiteral("Meinten Sie %1? %2")
                     .arg(Quoted(offer.searchText), OtherBookCounts::EntriesText(offer.entries)),
                 book, offer.searchText);
    }
    // The counts in elsewhere run parallel to BookTable::Books. With the searched book at position
    // 0 and counts 0, 3, 0, 5, the books at positions 1 and 3 get an offer.
    for (std::size_t position = 0; position < followUp.elsewhere.size(); ++position) {
        const Book other = BookTable::Books.at(position).book;
        if (other != book && followUp.elsewhere[position] > 0) {
            AddOffer(QStringLiteral("In %1: %2")
                         .arg(CaptionOf(other),
                              OtherBookCounts::EntriesText(followUp.elsewhere[position])),
                     other, followUp.request.searchText);
        }
    }
    if (offers.empty()) {
        outcome->setText(QStringLiteral(
            "Auch in ähnlicher Schreibweise und in den anderen Büchern findet sich nichts."));
        outcome->show();
    }
    // Tab goes from the field through the offers to what followed the field before.
    QWidget *previous = &field;
    for (QPushButton *offer : offers) {
        setTabOrder(previous, offer);
        previous = offer;
    }
    // Without offers, previous is still the field, so this links the field directly to afterOffers
    // again.
    setTabOrder(previous, &afterOffers);
    FitToTree();
}

void SearchOffersPanel::AddOffer(const QString &caption, Book book, const QString &searchText)
{
    auto *offer = new QPushButton(caption, this);
    offer->setFlat(true);
    offer->setCursor(Qt::PointingHandCursor);
    offer->setFocusPolicy(Qt::StrongFocus);
    offer->setAutoDefault(false);
    offer->installEventFilter(this);
    // The lambda keeps its own copies of book and searchText, since the button outlives the
    // follow-up they came from.
    connect(offer, &QPushButton::clicked, this,
            [this, book, searchText] { emit OfferChosen(book, searchText); });
    rows->addWidget(offer);
    // A child added to a parent that is already visible stays hidden until it is shown explicitly.
    offer->show();
    offers.push_back(offer);
}

bool SearchOffersPanel::FocusFirstOffer()
{
    if (!isVisible() || offers.empty()) {
        return false;
    }
    offers.front()->setFocus(Qt::TabFocusReason);
    return true;
}

// Covers the viewport's full width from its top, but never more than its height: if the content
// needs 260 pixels and the viewport has 200, the panel is 200 high. The viewport must lie below
// the panel's parent for mapTo to work.
void SearchOffersPanel::FitToTree()
{
    // The layout is recomputed now, so that the height below counts the texts and buttons just
    // changed instead of a cached size.
    rows->invalidate();
    rows->activate();
    const int width = viewport.width();
    const int height = hasHeightForWidth() ? heightForWidth(width) : sizeHint().height();
    setGeometry(QRect(viewport.mapTo(parentWidget(), QPoint(0, 0)),
                      QSize(width, std::min(height, viewport.height()))));
}

bool SearchOffersPanel::eventFilter(QObject *watched, QEvent *event)
{
    // A hidden panel is left as it is, because ShowNothingFound fits it before showing it.
    if (watched == &viewport && isVisible() &&
        (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
        FitToTree();
    }
    const auto *key = dynamic_cast<const QKeyEvent *>(event);
    // The type is checked as well because key releases and shortcut overrides are also QKeyEvents.
    // When there is no offer to focus, the key goes on to the field.
    if (watched == &field && key != nullptr && event->type() == QEvent::KeyPress &&
        key->key() == Qt::Key_Down && FocusFirstOffer()) {
        return true;
    }
    const auto found = std::find(offers.begin(), offers.end(), watched);
    if (found != offers.end() && key != nullptr && event->type() == QEvent::KeyPress) {
        const auto at = std::size_t(found - offers.begin());
        switch (key->key()) {
        case Qt::Key_Down:
            if (at + 1 < offers.size()) {
                offers[at + 1]->setFocus(Qt::TabFocusReason);
            }
            // On the last offer the key is consumed too, so the focus stays there instead of
            // wrapping round.
            return true;
        case Qt::Key_Up:
            if (at == 0) {
                field.setFocus(Qt::BacktabFocusReason);
            } else {
                offers[at - 1]->setFocus(Qt::BacktabFocusReason);
            }
            return true;
        case Qt::Key_Escape:
            field.setFocus(Qt::BacktabFocusReason);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            (*found)->click();
            // The click may have emptied offers through RemoveOffers, so found must not be used
            // after it.
            return true;
        default:
            break;
        }
    }
    return QFrame::eventFilter(watched, event);
}
