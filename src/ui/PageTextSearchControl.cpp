#include "PageTextSearchControl.h"

#include "BookLibrary.h"
#include "BookTable.h"
#include "ForgivingForm.h"
#include "LastResort.h"

#include <QEvent>
#include <QProgressBar>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>

namespace {

std::size_t PositionOf(GlobalModule::Book book)
{
    return BookTable::PositionOf(book).value_or(0);
}

} // namespace

PageTextSearchControl::PageTextSearchControl(BookLibrary &searched, QWidget &band,
                                             ShownBook bookShown, ShowMatches matchesFound)
    : QObject(&band), library(searched), shownBook(std::move(bookShown)),
      showMatches(std::move(matchesFound)), busy(new QProgressBar(&band))
{
    busy->setObjectName(QStringLiteral("SearchBusy"));
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->hide();
    connect(&searching, &QFutureWatcherBase::finished, this,
            GuardedSlot(this, &PageTextSearchControl::Finished));
}

PageTextSearchControl::~PageTextSearchControl()
{
    stop.request_stop();
    searching.waitForFinished();
}

void PageTextSearchControl::PrepareAfterFirstPaintOf(QWidget &painted)
{
    firstPainted = &painted;
    painted.installEventFilter(this);
}

bool PageTextSearchControl::eventFilter(QObject *watched, QEvent *event)
{
    // Paints that come before the library is ready leave the filter installed, so a later paint
    // starts the preparation; the first one that qualifies removes it, which makes this happen
    // once.
    if (watched == firstPainted && event->type() == QEvent::Paint && library.IsReady()) {
        firstPainted->removeEventFilter(this);
        // Once this paint is done, so that it is not delayed.
        QTimer::singleShot(0, this, [this] {
            Guarded([this] { library.PageTexts().Prepare(PositionOf(shownBook())); });
        });
    }
    return QObject::eventFilter(watched, event);
}

// The first search waits for the pages to be read, later ones take milliseconds; the tree of the
// matches is built off the GUI thread too.
void PageTextSearchControl::Search(GlobalModule::Book book, const QString &text)
{
    PageTextSearch &search = library.PageTexts();
    const std::size_t position = PositionOf(book);
    busy->setVisible(!search.IsReady(position));
    stop = std::stop_source();
    searchRunning = BookLibrary::PageTextQuery(text);
    searching.setFuture(QtConcurrent::run([&search, &books = library.Books(), book, position,
                                           query = *searchRunning,
                                           token = stop.get_token()]() -> std::optional<BookTree> {
        const std::optional<std::vector<std::size_t>> matches =
            search.MatchingIn(position, query, token);
        if (!matches) {
            return std::nullopt;
        }
        return books.LoadMatchingBook(book, *matches);
    }));
}

void PageTextSearchControl::End()
{
    stop.request_stop();
    busy->hide();
    matched.reset();
}

void PageTextSearchControl::Finished()
{
    std::optional<BookTree> matching = searching.result();
    // A stopped search answers nothing; the newer one that stopped it fills the tree.
    if (!matching || stop.stop_requested()) {
        return;
    }
    busy->hide();
    matched = searchRunning;
    showMatches(std::move(*matching));
}

QString PageTextSearchControl::MatchedWordIn(const QByteArray &page) const
{
    if (!matched || !matched->HasKeyWord()) {
        return {};
    }
    // The text a reader sees, in its own letters: the index holds it in the forgiving form only.
    const QString text = QTextDocumentFragment::fromHtml(QString::fromUtf8(page)).toPlainText();
    for (const ForgivingForm::Spelling &spelling : matched->SpellingsOfWords().front()) {
        if (const auto own = ForgivingForm::OwnSpelling(text, spelling)) {
            return own->front();
        }
    }
    return QString::fromStdString(matched->KeyWord());
}
