#pragma once

#include "HtmlView.h"

#include <QSignalSpy>
#include <QString>
#include <QVariant>
#include <QWebEngineView>

// Waiting for what a page view does, for the tests that drive one.
namespace PageProbe {

// The value of script in view's page, or an invalid QVariant when no answer came in 10 s.
QVariant Evaluate(QWebEngineView &view, const QString &script);

// Runs what and waits until view shows a page without error.
template <typename What> bool LoadsAPage(HtmlView &view, What what, int timeoutMs = 30000)
{
    QSignalSpy finished(&view, &HtmlView::PageShown);
    what();
    return finished.wait(timeoutMs) && finished.constFirst().constFirst().toBool();
}

} // namespace PageProbe
