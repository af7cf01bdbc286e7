#pragma once

#include <QLayout>
#include <QList>

// Lays out the window's band: the search field at its left, the book toolbar at its right, and
// between them, left to right, what shows beside the search (added with addWidget). Where the
// band is wide enough, each keeps its place: the field 20 from the left at its full width, the
// toolbar 20 from the right. Narrower, they give way in turn, so that none lies over another:
// first the room between them (what shows there shrinks to nothing), then the search field
// down to a width that still shows a few words, then the toolbar down to its minimum; only
// then does the toolbar leave the band at the right.
class BandLayout : public QLayout
{
    Q_OBJECT

public:
    // The band's height; the layout manages no margins of its own.
    static constexpr int Height = 63;
    static constexpr int SearchFieldMinimumWidth = 136;

    BandLayout(QWidget &band, QWidget &searchField, QWidget &toolbar);
    ~BandLayout() override;

    BandLayout(const BandLayout &) = delete;
    BandLayout &operator=(const BandLayout &) = delete;
    BandLayout(BandLayout &&) = delete;
    BandLayout &operator=(BandLayout &&) = delete;

    // What shows beside the search: each at its size hint's height, centred on the search
    // field's middle, as wide as its size hint as long as there is room, at least 0.
    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

private:
    QLayoutItem *searchField;
    QLayoutItem *toolbar;
    QList<QLayoutItem *> besideSearch;
};
