/*
 * Zooms the page view by moving an index through Steps and applying the percentage found there as
 * the engine's factor. The public methods and the Ctrl wheel all end in StepTo, so the index and
 * the view change together.
 */
#include "PageZoom.h"

#include "LastResort.h"

#include <QChildEvent>
#include <QWebEngineView>
#include <QWheelEvent>
#include <algorithm>

namespace {

constexpr int actualSizePercent = 100;
constexpr int notch = QWheelEvent::DefaultDeltasPerStep;

std::size_t ActualSizeStep()
{
    // 100 is the eighth entry of Steps, so the index is 7; Steps must keep containing it, since a
    // miss would give an index past the end.
    const auto *found =
        std::find(PageZoom::Steps.begin(), PageZoom::Steps.end(), actualSizePercent);
    return std::size_t(found - PageZoom::Steps.begin());
}

} // namespace

PageZoom::PageZoom(QWebEngineView &pageView)
    : QObject(&pageView), view(pageView), step(ActualSizeStep())
{
    // The engine keeps a page's zoom across loads; this puts it back should a load reset it.
    connect(&view, &QWebEngineView::loadFinished, this, [this] { Guarded([this] { Apply(); }); });
    view.installEventFilter(this);
    for (QObject *child : view.children()) {
        child->installEventFilter(this);
    }
}

void PageZoom::ZoomIn()
{
    StepTo(std::min(step + 1, Steps.size() - 1));
}

void PageZoom::ZoomOut()
{
    // step is unsigned, so subtracting from 0 would wrap to a huge index.
    StepTo(step == 0 ? 0 : step - 1);
}

void PageZoom::ActualSize()
{
    StepTo(ActualSizeStep());
}

void PageZoom::StepTo(std::size_t newStep)
{
    step = newStep;
    Apply();
}

void PageZoom::Apply()
{
    const qreal factor = Percent() / qreal(actualSizePercent);
    if (!qFuzzyCompare(view.zoomFactor(), factor)) {
        view.setZoomFactor(factor);
    }
}

// The wheel's events reach the widget the engine draws into, which it adds to the view once
// the first page shows.
bool PageZoom::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &view && event->type() == QEvent::ChildAdded) {
        static_cast<QChildEvent *>(event)->child()->installEventFilter(this);
    } else if (event->type() == QEvent::Wheel) {
        return WheelOverPage(event);
    }
    return QObject::eventFilter(watched, event);
}

bool PageZoom::WheelOverPage(QEvent *event)
{
    const auto *wheel = static_cast<QWheelEvent *>(event);
    if (!wheel->modifiers().testFlag(Qt::ControlModifier)) {
        return false;
    }
    // With a notch of 120, three turns of 50 add up to 150: one step in, and 30 stays for the next
    // event.
    wheelAngle += wheel->angleDelta().y();
    Guarded([this] {
        for (; wheelAngle >= notch; wheelAngle -= notch) {
            ZoomIn();
        }
        for (; wheelAngle <= -notch; wheelAngle += notch) {
            ZoomOut();
        }
    });
    // Consumed even below a full notch, so the page does not get Ctrl wheel events too.
    return true;
}
