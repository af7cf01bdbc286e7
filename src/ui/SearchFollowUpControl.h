#pragma once

#include "SearchFollowUp.h"

#include <QFutureWatcher>
#include <QObject>
#include <functional>
#include <optional>
#include <stop_token>

class BookLibrary;
class QWidget;

// Finds what a search shows besides its tree (SearchFollowUp) off the GUI thread, starting only
// once the tree has painted, so that the tree never waits for it. A newer request, End or its
// destruction stops the one that runs; only the newest request's follow-up is handed on.
class SearchFollowUpControl : public QObject
{
    Q_OBJECT

public:
    using ShowFollowUp = std::function<void(SearchFollowUp)>;

    // tree is the widget whose paint shows a search's tree.
    SearchFollowUpControl(BookLibrary &searched, QWidget &tree, ShowFollowUp show,
                          QObject *parent = nullptr);
    // Stops a search still running and waits for it: it reads the library.
    ~SearchFollowUpControl() override;

    SearchFollowUpControl(const SearchFollowUpControl &) = delete;
    SearchFollowUpControl &operator=(const SearchFollowUpControl &) = delete;
    SearchFollowUpControl(SearchFollowUpControl &&) = delete;
    SearchFollowUpControl &operator=(SearchFollowUpControl &&) = delete;

    // Finds request's follow-up once the tree has painted next.
    void StartAfterPaint(SearchFollowUp::Request request);
    // Stops what runs or waits to run.
    void End();

signals:
    // Raised once the newest follow-up has been handed on.
    void Shown();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Start();
    void Finished();

    BookLibrary &library;
    QWidget &painted;
    ShowFollowUp showFollowUp;
    std::optional<SearchFollowUp::Request> waiting;
    std::stop_source stop;
    QFutureWatcher<std::optional<SearchFollowUp>> finding;
};
