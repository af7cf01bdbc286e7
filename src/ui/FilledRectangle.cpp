#include "FilledRectangle.h"

#include <QPaintEvent>
#include <QPainter>

FilledRectangle::FilledRectangle(const QColor &fillColor, QWidget *parent)
    : QWidget(parent), fill(fillColor)
{
    // Every pixel is painted, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void FilledRectangle::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), fill);
}
