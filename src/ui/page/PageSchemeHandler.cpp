#include "PageSchemeHandler.h"

#include "PageSchemes.h"

#include <QBuffer>
#include <QWebEngineUrlRequestJob>

QUrl PageSchemeHandler::Hold(QByteArray page)
{
    heldPage = std::move(page);
    heldPageUrl = QUrl(
        QStringLiteral("%1://page/%2").arg(QLatin1String(PageSchemes::OwnScheme)).arg(++pagesHeld));
    return heldPageUrl;
}

void PageSchemeHandler::requestStarted(QWebEngineUrlRequestJob *job)
{
    if (job->requestUrl() != heldPageUrl) {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    // The buffer shares the held page's bytes; the job deletes it when the reply is read.
    auto *body = new QBuffer(job);
    body->setData(heldPage);
    body->open(QIODevice::ReadOnly);
    job->reply(QByteArrayLiteral("text/html;charset=UTF-8"), body);
}
