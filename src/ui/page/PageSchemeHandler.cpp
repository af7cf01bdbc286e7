#include "PageSchemeHandler.h"

#include "LibraryReferences.h"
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
    const QUrl url = job->requestUrl();
    if (url == heldPageUrl) {
        Reply(*job, QByteArrayLiteral("text/html;charset=UTF-8"), heldPage);
        return;
    }
    if (url.host() == QLatin1StringView(PageSchemes::LibraryHost)) {
        if (const auto file = LibraryReferences::FileAt(url.path())) {
            // The texts live in the program's image for good: no copy is made.
            Reply(*job, file->contentType.toByteArray(),
                  QByteArray::fromRawData(file->text.data(), file->text.size()));
            return;
        }
    }
    job->fail(QWebEngineUrlRequestJob::RequestDenied);
}

// The buffer shares the bytes; the job deletes it when the reply is read.
void PageSchemeHandler::Reply(QWebEngineUrlRequestJob &job, const QByteArray &contentType,
                              const QByteArray &bytes)
{
    auto *body = new QBuffer(&job);
    body->setData(bytes);
    body->open(QIODevice::ReadOnly);
    job.reply(contentType, body);
}
