#pragma once

#include <QSignalSpy>
#include <QString>
#include <QVariant>
#include <QWebEngineView>

// Waiting for what a page view does, for the tests that drive one.
namespace PageProbe {

// The value of script in view's page, or an invalid QVariant when no answer came in 10 s.
QVariant Evaluate(QWebEngineView &view, const QString &script);

// Runs what and waits until view has loaded a page without error.
template <typename What> bool LoadsAPage(QWebEngineView &view, What what, int timeoutMs = 30000)
{
    QSignalSpy finished(&view, &QWebEngineView::loadFinished);
    what();
    return finished.wait(timeoutMs) && finished.constFirst().constFirst().toBool();
}

} // namespace PageProbe
