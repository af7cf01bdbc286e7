#include "SearchField.h"

#include <QKeyEvent>
#include <QToolButton>

SearchField::SearchField(QWidget *parent) : QLineEdit(parent)
{
    setClearButtonEnabled(true);
    connect(this, &QLineEdit::returnPressed, this, &SearchField::Search);
    // The clear button is the line edit's only tool button. QLineEdit connected it to its own
    // clearing first, so by the time this connection runs the field is already empty.
    const auto buttons = findChildren<QToolButton *>();
    for (QToolButton *button : buttons) {
        connect(button, &QToolButton::clicked, this, &SearchField::Search);
    }
}

// Escape does what the clear button does; in an empty field, where that button is hidden, it
// is left to the window.
void SearchField::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier &&
        !text().isEmpty()) {
        clear();
        emit Search();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
