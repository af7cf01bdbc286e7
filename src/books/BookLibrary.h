#pragma once

#include "BookRepository.h"
#include "DataArchive.h"
#include "PageTextSearch.h"
#include "SearchQuery.h"
#include "SpellingNeighbours.h"

#include <QFutureWatcher>
#include <QObject>
#include <array>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <stop_token>
#include <vector>

// The program's state: the archive, the four books read from it, and the entries' pages.
// The application object makes one and hands it to whoever needs it. The books load in the
// background; BooksReady or LoadFailed says when they are done.
class BookLibrary : public QObject
{
    Q_OBJECT

public:
    // Reads the archive at archivePath; nothing is read before the first call that needs it.
    explicit BookLibrary(QString archivePath, QObject *parent = nullptr);
    // Stops a loading still running and the page-text search's preparation, then waits for the
    // loading: its threads read the archive.
    ~BookLibrary() override;

    BookLibrary(const BookLibrary &) = delete;
    BookLibrary &operator=(const BookLibrary &) = delete;
    BookLibrary(BookLibrary &&) = delete;
    BookLibrary &operator=(BookLibrary &&) = delete;

    // "qento.zip" in the program's folder.
    static QString ProgramArchivePath();

    // The entry of the archive with this name (letter case ignored), or empty when the archive
    // or the entry cannot be read. Never throws; safe on any thread. Not const: a read looks
    // names up in the archive's directory, which it fills as it goes.
    QByteArray GetFile(QStringView name);
    // The page of the entry with this document number, or empty as GetFile.
    QByteArray GetPage(qint64 docid);
    // The archive entry that holds the page of the entry with this document number.
    static QString PageName(qint64 docid);
    // The page names of entries, in their order: how the page-text search knows a book.
    static std::vector<QString> PageNames(std::span<const QentoItem> entries);

    // Starts reading the four books from the archive on worker threads; BooksReady or
    // LoadFailed follows, through the event loop. Throws std::logic_error once the books are
    // there or loading.
    void LoadInBackground();
    // Installs books read elsewhere and raises BooksReady at once; the same rule applies.
    void SetBooks(std::unique_ptr<const BookRepository> books);

    bool IsReady() const { return books != nullptr; }
    // The books; throws std::logic_error before they are ready.
    const BookRepository &Books() const;
    // The search of the pages' text of the four books, in the order of BookTable; prepared on
    // its first use. Throws std::logic_error before the books are ready.
    PageTextSearch &PageTexts();

    // The words of searchText as the page-text search compares them.
    static SearchQuery PageTextQuery(QStringView searchText);
    // The words of the pages of the book at position (in the order of BookTable), with the
    // number of pages holding each, made on the first call once the book's pages are indexed;
    // null before. Safe on any thread.
    const SpellingNeighbours *PageWords(std::size_t position);

    // Asks the loading and the page-text search's preparation to stop, without waiting for them;
    // searches still answer, reading the pages themselves.
    void StopWork();

signals:
    void BooksReady();
    // The error that loading threw (BookIndexError for a missing or broken index file).
    void LoadFailed(std::exception_ptr error);

private:
    struct Loaded
    {
        // Null when the loading was stopped.
        std::shared_ptr<const BookRepository> books;
        std::exception_ptr error;
    };

    void ExpectNoBooks() const;
    void LoadingFinished();
    void Install(std::shared_ptr<const BookRepository> loadedBooks);

    DataArchive archive;
    std::stop_source loadingStop;
    QFutureWatcher<Loaded> loading;
    std::shared_ptr<const BookRepository> books;
    std::mutex pageWordsLock;
    std::array<std::unique_ptr<const SpellingNeighbours>, BookRepository::BookCount> pageWords;
    // Reads the archive and the books' entries, so it goes first.
    std::unique_ptr<PageTextSearch> pageTexts;
};
