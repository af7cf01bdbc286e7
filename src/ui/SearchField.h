#pragma once

#include <QLineEdit>

// A line edit with a clear button that reports a search when the user submits the text with
// Return, or empties the field with the clear button or Escape; typing alone searches nothing.
class SearchField : public QLineEdit
{
    Q_OBJECT

public:
    explicit SearchField(QWidget *parent = nullptr);

signals:
    void Search();

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
