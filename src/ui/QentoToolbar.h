#pragma once

#include "GlobalModule.h"

#include <QColor>
#include <QWidget>
#include <cstddef>
#include <initializer_list>

class QPainter;

// The painted strip of the four book buttons in the window's band. It shows the current book,
// highlights the button under the pointer and the pressed one, and reports the book chosen by
// every click; it knows nothing of the books' contents.
class QentoToolbar : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(GlobalModule::Book CurrentBook READ CurrentBook NOTIFY BookChanged)

public:
    enum class State : qint64
    {
        Normal = 0,
        Hover = 1,
        Pressed = 2,
    };
    Q_ENUM(State)

    explicit QentoToolbar(QWidget *parent = nullptr);

    // Four slots of 100 x 60; where the band is narrower, the slots narrow alike, their captions
    // cut short or, narrower still, left to the tooltip and the tabs' accessible names.
    QSize sizeHint() const override;

    GlobalModule::Book CurrentBook() const { return currentBook; }

    // Acts as a click on the button in this slot, counted 0 to 3 from the left.
    // Throws std::out_of_range for any other slot.
    void ChooseSlot(int slot);
    // Shows book as the current one without a click, and so without BookChanged: for a book the
    // window shows for a reason of its own, such as a search followed into it.
    void ShowAsCurrent(GlobalModule::Book book);

signals:
    // Raised by every click, also when the book stays the same.
    void BookChanged(GlobalModule::Book book);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;

private:
    int SlotWidth() const;
    void FillSlot(QPainter &painter, std::size_t slot, const QColor &color) const;
    // The caption as the slot shows it: whole, cut short, or empty.
    QString ShownCaption(std::size_t slot) const;
    void Choose(GlobalModule::Book book);
    // Tells assistive technology that these books' tabs were selected or deselected.
    void ReportSelectedTabs(std::initializer_list<GlobalModule::Book> changed);

    State currentState = State::Normal;
    GlobalModule::Book currentBook = GlobalModule::Book::Arzneimittel;
    qint64 currentMouseX = -1;
    const QColor hoverColor;
    const QColor pressedColor;
    const QColor activeColor;
};
