#include "GlobalModule.h"

#include "BookRepository.h"
#include "DataArchive.h"

#include <QCoreApplication>
#include <QDir>
#include <future>
#include <stdexcept>

namespace GlobalModule {

namespace {

// What the process shares, in the order it must be torn down at its end: the repository
// first, then a loading that never finished (its destructor waits for the worker threads),
// then the archive those threads read.
struct ProcessState
{
    DataArchive programArchive{
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("qento.zip"))};
    std::future<std::unique_ptr<BookRepository>> loading;
    std::unique_ptr<BookRepository> books;
};

ProcessState &State()
{
    static ProcessState state;
    return state;
}

} // namespace

QByteArray GetFile(QStringView name)
{
    return State().programArchive.GetFile(name);
}

BookRepository &Books()
{
    auto &state = State();
    if (!state.books && state.loading.valid()) {
        // get() leaves the future empty, also when it throws: a failed load is reported once.
        state.books = state.loading.get();
    }
    if (!state.books) {
        throw std::logic_error("The book repository has not been created yet");
    }
    return *state.books;
}

namespace {

ProcessState &StateWithoutBooks()
{
    auto &state = State();
    if (state.books || state.loading.valid()) {
        throw std::logic_error("The book repository is created only once");
    }
    return state;
}

} // namespace

void SetBooks(std::unique_ptr<BookRepository> books)
{
    StateWithoutBooks().books = std::move(books);
}

void LoadBooksInBackground()
{
    StateWithoutBooks().loading =
        std::async(std::launch::async, [] { return std::make_unique<BookRepository>(); });
}

} // namespace GlobalModule
