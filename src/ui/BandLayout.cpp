#include "BandLayout.h"

#include <QWidget>
#include <algorithm>

namespace {

constexpr int margin = 20;
constexpr int searchFieldTop = 20;
constexpr int searchFieldWidth = 291;
constexpr int searchFieldHeight = 22;
constexpr int toolbarTop = 2;
// Between the search field and what shows beside it, and between those.
constexpr int besideSpacing = 8;

} // namespace

BandLayout::BandLayout(QWidget &band, QWidget &searchFieldWidget, QWidget &toolbarWidget)
    : QLayout(&band), searchField(new QWidgetItem(&searchFieldWidget)),
      toolbar(new QWidgetItem(&toolbarWidget))
{
    addChildWidget(&searchFieldWidget);
    addChildWidget(&toolbarWidget);
    setContentsMargins(0, 0, 0, 0);
}

BandLayout::~BandLayout()
{
    qDeleteAll(besideSearch);
    delete toolbar;
    delete searchField;
}

void BandLayout::addItem(QLayoutItem *item)
{
    besideSearch.append(item);
    invalidate();
}

// The search field and the toolbar count as items too, so that Qt follows their widgets.
int BandLayout::count() const
{
    return int(besideSearch.size()) + 2;
}

QLayoutItem *BandLayout::itemAt(int index) const
{
    if (index == 0) {
        return searchField;
    }
    if (index == 1) {
        return toolbar;
    }
    return index > 1 && index < count() ? besideSearch.at(index - 2) : nullptr;
}

// The search field and the toolbar stay for the band's life.
QLayoutItem *BandLayout::takeAt(int index)
{
    if (index < 2 || index >= count()) {
        return nullptr;
    }
    QLayoutItem *item = besideSearch.takeAt(index - 2);
    invalidate();
    return item;
}

QSize BandLayout::sizeHint() const
{
    return {margin + searchFieldWidth + toolbar->sizeHint().width() + margin, Height};
}

// The band narrows as far as the window does: what does not fit leaves it at the right.
QSize BandLayout::minimumSize() const
{
    return {0, Height};
}

void BandLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    const int room = rect.width() - 2 * margin;
    const int toolbarWidth =
        std::clamp(room - SearchFieldMinimumWidth, toolbar->minimumSize().width(),
                   toolbar->sizeHint().width());
    const int fieldWidth =
        std::clamp(room - toolbarWidth, SearchFieldMinimumWidth, searchFieldWidth);
    const QRect field(rect.left() + margin, rect.top() + searchFieldTop, fieldWidth,
                      searchFieldHeight);
    searchField->setGeometry(field);
    const int toolbarLeft = std::max(rect.right() + 1 - margin - toolbarWidth, field.right() + 1);
    toolbar->setGeometry(
        QRect(toolbarLeft, rect.top() + toolbarTop, toolbarWidth, toolbar->sizeHint().height()));

    int left = field.right() + 1 + besideSpacing;
    for (QLayoutItem *item : std::as_const(besideSearch)) {
        if (item->isEmpty()) {
            continue;
        }
        const QSize hint = item->sizeHint();
        const int width = std::clamp(toolbarLeft - left, 0, hint.width());
        item->setGeometry(
            QRect(left, field.center().y() + 1 - hint.height() / 2, width, hint.height()));
        left += width + besideSpacing;
    }
}
