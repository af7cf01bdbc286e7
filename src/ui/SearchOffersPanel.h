#pragma once

#include "GlobalModule.h"
#include "SearchFollowUp.h"

#include <QFrame>
#include <vector>

class QLabel;
class QPushButton;
class QVBoxLayout;

// What the empty tree says after a search that found nothing: that it found nothing, and
// searches that would find something, as buttons: the same words in the book's own spelling,
// words of the book one or two typing slips away, and the other books where the search finds
// entries. It lies over the tree's top. The keyboard reaches the buttons from the search field
// with Tab or the down arrow; up and down move between them, Return or Space chooses one, and
// the up arrow over the first or Escape goes back to the field.
class SearchOffersPanel : public QFrame
{
    Q_OBJECT

public:
    // Lies over tree, the tree's viewport, as a child of area, which holds the tree: inside the
    // tree it would be hidden from assistive technology, which sees a tree's rows only. In the
    // tab order between searchField and next.
    SearchOffersPanel(QWidget &tree, QWidget &area, QWidget &searchField, QWidget &next);

    // Says that request found nothing; its offers follow with ShowOffers.
    void ShowNothingFound(const SearchFollowUp::Request &request);
    // The offers of followUp, which found nothing in followUp.request.book.
    void ShowOffers(const SearchFollowUp &followUp);
signals:
    // A search to show: searchText in book.
    void OfferChosen(GlobalModule::Book book, const QString &searchText);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Whether it moved the focus to the first offer: false when there is none.
    bool FocusFirstOffer();
    void AddOffer(const QString &caption, GlobalModule::Book book, const QString &searchText);
    void RemoveOffers();
    void FitToTree();

    QWidget &viewport;
    QWidget &field;
    QWidget &afterOffers;
    QLabel *heading = nullptr;
    QLabel *outcome = nullptr;
    QVBoxLayout *rows = nullptr;
    std::vector<QPushButton *> offers;
};
