/*
 * Holds one request back until the tree paints, runs it on a worker thread and hands the result
 * over in Finished. StartAfterPaint fills waiting, the paint filter queues Start, and Start moves
 * the request into the job. End and Finished share the stop source, so a stop also discards a
 * result that is already computed but not yet delivered.
 */
#include "SearchFollowUpControl.h"

#include "BookLibrary.h"
#include "LastResort.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>

SearchFollowUpControl::SearchFollowUpControl(BookLibrary &searched, QWidget &tree,
                                             ShowFollowUp show, QObject *parent)
    : QObject(parent), library(searched), painted(tree), showFollowUp(std::move(show))
{
    painted.installEventFilter(this);
    connect(&finding, &QFutureWatcherBase::finished, this,
            GuardedSlot(this, &SearchFollowUpControl::Finished));
}

SearchFollowUpControl::~SearchFollowUpControl()
{
    stop.request_stop();
    finding.waitForFinished();
}

void SearchFollowUpControl::StartAfterPaint(SearchFollowUp::Request request)
{
    End();
    waiting = std::move(request);
}

void SearchFollowUpControl::End()
{
    stop.request_stop();
    waiting.reset();
}

bool SearchFollowUpControl::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &painted && event->type() == QEvent::Paint && waiting) {
        // Once this paint is done, so that it is not delayed.
        QTimer::singleShot(0, this, GuardedSlot(this, &SearchFollowUpControl::Start));
    }
    return QObject::eventFilter(watched, event);
}

void SearchFollowUpControl::Start()
{
    // Several paints can each queue a call before the first one runs; the later ones find waiting
    // empty, as does a call queued before End.
    if (!waiting) {
        return;
    }
    // A stop source that was stopped stays stopped, and StartAfterPaint has stopped the old one
    // through End, so the new job needs a fresh one.
    stop = std::stop_source();
    finding.setFuture(QtConcurrent::run(
        [&searched = library, request = std::move(*waiting), token = stop.get_token()] {
            return SearchFollowUp::Find(searched, request, token);
        }));
    // Moving the request out leaves the optional engaged; without the reset the next paint would
    // start another search.
    waiting.reset();
}

void SearchFollowUpControl::Finished()
{
    std::optional<SearchFollowUp> found = finding.result();
    // A stopped follow-up answers nothing; the newer one that stopped it shows its own.
    if (!found || stop.stop_requested()) {
        return;
    }
    showFollowUp(std::move(*found));
    emit Shown();
}
