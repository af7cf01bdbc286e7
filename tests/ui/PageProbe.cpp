/*
 * Runs a script in a page and keeps the event loop turning until the callback has stored its
 * value, so the caller can wait for an asynchronous answer.
 */
#include "PageProbe.h"

#include <QTest>
#include <QWebEnginePage>

namespace PageProbe {

QVariant Evaluate(QWebEngineView &view, const QString &script)
{
    QVariant result;
    bool done = false;
    view.page()->runJavaScript(script, [&](const QVariant &value) {
        result = value;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, 10000)) {
        qWarning("no answer to %s", qPrintable(script));
    }
    return result;
}

} // namespace PageProbe
