#include "BookLibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QtConcurrent/QtConcurrentRun>
#include <map>
#include <stdexcept>

BookLibrary::BookLibrary(QString archivePath, QObject *parent)
    : QObject(parent), archive(std::move(archivePath))
{
    connect(&loading, &QFutureWatcherBase::finished, this, &BookLibrary::LoadingFinished);
}

BookLibrary::~BookLibrary()
{
    StopWork();
    loading.waitForFinished();
}

void BookLibrary::StopWork()
{
    loadingStop.request_stop();
    if (pageTexts) {
        pageTexts->Stop();
    }
}

QString BookLibrary::ProgramArchivePath()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("qento.zip"));
}

QByteArray BookLibrary::GetFile(QStringView name)
{
    return archive.GetFile(name);
}

QByteArray BookLibrary::GetPage(qint64 docid)
{
    return GetFile(PageName(docid));
}

QString BookLibrary::PageName(qint64 docid)
{
    return QString::number(docid) + QStringLiteral("_de.html");
}

std::vector<QString> BookLibrary::PageNames(std::span<const QentoItem> entries)
{
    std::vector<QString> names;
    names.reserve(entries.size());
    for (const QentoItem &entry : entries) {
        names.push_back(PageName(entry.Docid));
    }
    return names;
}

void BookLibrary::ExpectNoBooks() const
{
    if (books || loading.isRunning()) {
        throw std::logic_error("The books are loaded only once");
    }
}

void BookLibrary::LoadInBackground()
{
    ExpectNoBooks();
    // Errors travel back as values: the pool would wrap them into an exception of its own.
    loading.setFuture(QtConcurrent::run([this, stop = loadingStop.get_token()] {
        Loaded loaded;
        try {
            if (auto read = BookRepository::LoadBooks(
                    [this](QStringView name) { return GetFile(name); }, stop)) {
                loaded.books = std::make_shared<const BookRepository>(std::move(*read));
            }
        } catch (...) {
            loaded.error = std::current_exception();
        }
        return loaded;
    }));
}

void BookLibrary::SetBooks(std::unique_ptr<const BookRepository> loadedBooks)
{
    ExpectNoBooks();
    Install(std::move(loadedBooks));
}

void BookLibrary::Install(std::shared_ptr<const BookRepository> loadedBooks)
{
    books = std::move(loadedBooks);
    // The search numbers a book's pages as the book numbers its entries.
    pageTexts = std::make_unique<PageTextSearch>(
        BookTable::Books.size(),
        [loaded = books](std::size_t book) {
            return PageNames(loaded->Items(BookTable::Books[book].book));
        },
        [this](std::span<const QString> names, const BookPageTexts::PageContent &take) {
            archive.ReadEach(names, take);
        },
        [this](std::span<const QString> names, const std::stop_token &stop) {
            return archive.StorageOrder(names, stop);
        });
    emit BooksReady();
}

void BookLibrary::LoadingFinished()
{
    Loaded loaded = loading.result();
    if (loaded.error) {
        emit LoadFailed(loaded.error);
        return;
    }
    if (loaded.books) {
        Install(std::move(loaded.books));
    }
}

SearchQuery BookLibrary::PageTextQuery(QStringView searchText)
{
    return SearchQuery(searchText, SearchQuery::Form::Forgiving);
}

const SpellingNeighbours *BookLibrary::PageWords(std::size_t position)
{
    const std::lock_guard locker(pageWordsLock);
    std::unique_ptr<const SpellingNeighbours> &words = pageWords.at(position);
    if (!words) {
        // The index's words are what lies between blanks, punctuation included; a word of
        // several of them counts the pages of each, which may count a page twice.
        std::map<std::string, std::size_t> pages;
        if (!PageTexts().ForEachWordIn(
                position, [&pages](std::string_view text, std::size_t pageCount) {
                    const QString word = QString::fromUtf8(text.data(), qsizetype(text.size()));
                    for (const QStringView letters : SpellingNeighbours::WordsOf(word)) {
                        pages[letters.toString().toStdString()] += pageCount;
                    }
                })) {
            return nullptr;
        }
        std::vector<SpellingNeighbours::Word> found;
        found.reserve(pages.size());
        for (auto &[word, count] : pages) {
            found.push_back({word, count});
        }
        words = std::make_unique<const SpellingNeighbours>(std::move(found));
    }
    return words.get();
}

const BookRepository &BookLibrary::Books() const
{
    if (!books) {
        throw std::logic_error("The books have not been loaded yet");
    }
    return *books;
}

PageTextSearch &BookLibrary::PageTexts()
{
    if (!pageTexts) {
        throw std::logic_error("The books have not been loaded yet");
    }
    return *pageTexts;
}
