#pragma once

#include <QObject>
#include <array>
#include <cstddef>

class QWebEngineView;

// The page view's zoom, in the steps browsers use. It holds for every page the view shows
// until the program ends and is kept nowhere else. Ctrl with the mouse wheel over the page
// steps it as well.
class PageZoom : public QObject
{
    Q_OBJECT

public:
    // In percent, smallest first.
    static constexpr std::array<int, 15> Steps{25,  33,  50,  67,  75,  80,  90, 100,
                                               110, 125, 150, 175, 200, 250, 300};

    explicit PageZoom(QWebEngineView &view);

    int Percent() const { return Steps.at(step); }
    void ZoomIn();
    void ZoomOut();
    void ActualSize();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void StepTo(std::size_t newStep);
    void Apply();
    bool WheelOverPage(QEvent *event);

    QWebEngineView &view;
    std::size_t step;
    // Wheel turns below one notch, kept until they add up to one.
    int wheelAngle = 0;
};
