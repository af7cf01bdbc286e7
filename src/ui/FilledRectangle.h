#pragma once

#include <QColor>
#include <QWidget>

// A plain rectangle in one colour, without a border.
class FilledRectangle : public QWidget
{
public:
    explicit FilledRectangle(const QColor &fillColor, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor fill;
};
