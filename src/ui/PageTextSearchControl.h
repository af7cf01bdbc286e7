#pragma once

#include "BookTree.h"
#include "GlobalModule.h"
#include "SearchQuery.h"

#include <QByteArray>
#include <QFutureWatcher>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <stop_token>

class BookLibrary;
class QProgressBar;
class QWidget;

// The window's side of the search of the pages' text. It starts the library's preparation once
// the tree has painted for the first time, the shown book first, so that neither the start waits
// for it nor a search made seconds later; it runs each search off the GUI thread, a busy bar
// showing beside the search field while the pages are still being read; and it hands the tree of
// the newest search's matches to the window. A newer search, End or its destruction stops the
// one that runs.
class PageTextSearchControl : public QObject
{
    Q_OBJECT

public:
    using ShowMatches = std::function<void(BookTree matches)>;
    using ShownBook = std::function<GlobalModule::Book()>;

    // The busy bar is a child of band.
    PageTextSearchControl(BookLibrary &searched, QWidget &band, ShownBook bookShown,
                          ShowMatches matchesFound);
    // Stops a search still running and waits for it: it reads the library's search.
    ~PageTextSearchControl() override;

    PageTextSearchControl(const PageTextSearchControl &) = delete;
    PageTextSearchControl &operator=(const PageTextSearchControl &) = delete;
    PageTextSearchControl(PageTextSearchControl &&) = delete;
    PageTextSearchControl &operator=(PageTextSearchControl &&) = delete;

    QProgressBar &BusyBar() const { return *busy; }
    // Starts the preparation once painted has painted for the first time, with the book
    // shownBook names then.
    void PrepareAfterFirstPaintOf(QWidget &painted);

    // Searches the pages of book for every word of text; the matches reach showMatches later.
    void Search(GlobalModule::Book book, const QString &text);
    // Stops a search still running; the shown tree no longer counts as its matches.
    void End();
    // The longest word of the search whose matches the tree shows, as page (a stored page, one
    // of the matches) writes it, for the find bar to highlight: "Süßholz" for "suessholz",
    // "Dang Gui" for "danggui"; the word as searched where the page's text does not show it.
    // Empty when the tree shows no such matches.
    QString MatchedWordIn(const QByteArray &page) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Finished();

    BookLibrary &library;
    QWidget *firstPainted = nullptr;
    ShownBook shownBook;
    ShowMatches showMatches;
    QProgressBar *busy = nullptr;
    std::stop_source stop;
    QFutureWatcher<std::optional<BookTree>> searching;
    // The search that runs, and the one whose matches the tree shows.
    std::optional<SearchQuery> searchRunning;
    std::optional<SearchQuery> matched;
};
