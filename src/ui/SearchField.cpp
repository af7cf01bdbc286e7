#include "SearchField.h"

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
