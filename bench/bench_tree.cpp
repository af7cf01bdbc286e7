#include "BenchArchive.h"
#include "BookRepository.h"
#include "BookTreeModel.h"
#include "ComparisonReporter.h"
#include "DataArchive.h"
#include "LiteralTree.h"

#include <QApplication>
#include <QStandardItemModel>
#include <QTreeView>
#include <benchmark/benchmark.h>

using GlobalModule::Book;

namespace {

// Frequent enough in the generated books to match some hundreds of entries.
const QString TwoWords = QStringLiteral("leber qi");

const BookRepository &Books()
{
    static const BookRepository books = [] {
        DataArchive archive(BenchArchivePath());
        return BookRepository([&archive](QStringView name) { return archive.GetFile(name); });
    }();
    return books;
}

// The same book as the literal version holds it, each text a string of its own.
std::span<const LiteralQentoItem> LiteralArznei()
{
    static const std::vector<LiteralQentoItem> items =
        LiteralGetBookItems(BenchArchivePath(), Book::Arzneimittel);
    return items;
}

// A view as the window has it, so that expanding costs what it costs on screen.
struct ShownTree
{
    template <typename Model> explicit ShownTree(Model &model)
    {
        view.setHeaderHidden(true);
        view.setUniformRowHeights(true);
        view.resize(324, 637);
        view.setModel(&model);
    }
    QTreeView view;
};

void CountRows(benchmark::State &state, const QAbstractItemModel &model)
{
    state.counters["root_rows"] = model.rowCount();
}

void LoadBookOurs(benchmark::State &state)
{
    BookTreeModel model;
    ShownTree tree(model);
    for ([[maybe_unused]] auto _ : state) {
        model.SetTree(Books().LoadBook(Book::Arzneimittel));
        tree.view.expandAll();
    }
    state.counters["entries"] = double(Books().Items(Book::Arzneimittel).size());
    CountRows(state, model);
}

void LoadBookLiteral(benchmark::State &state)
{
    QStandardItemModel model;
    ShownTree tree(model);
    for ([[maybe_unused]] auto _ : state) {
        LiteralTree::LoadBook(model, tree.view, LiteralArznei());
    }
    CountRows(state, model);
}

int VisibleNodes(const QAbstractItemModel &model, const QModelIndex &parent = {})
{
    int count = model.rowCount(parent);
    for (int row = 0; row < model.rowCount(parent); ++row) {
        count += VisibleNodes(model, model.index(row, 0, parent));
    }
    return count;
}

void LoadFilteredBookOurs(benchmark::State &state)
{
    BookTreeModel model;
    ShownTree tree(model);
    for ([[maybe_unused]] auto _ : state) {
        // The book keeps its latest search and narrows it when it can; a search that TwoWords
        // does not narrow makes each one a search of the whole book, as the literal one is.
        state.PauseTiming();
        Books().LoadFilteredBook(Book::Arzneimittel, QStringLiteral("zzzz"));
        state.ResumeTiming();
        model.SetTree(Books().LoadFilteredBook(Book::Arzneimittel, TwoWords));
        tree.view.expandAll();
    }
    state.counters["nodes"] = VisibleNodes(model);
}

void LoadFilteredBookLiteral(benchmark::State &state)
{
    QStandardItemModel model;
    ShownTree tree(model);
    for ([[maybe_unused]] auto _ : state) {
        LiteralTree::LoadFilteredBook(model, tree.view, LiteralArznei(), TwoWords);
    }
    state.counters["nodes"] = VisibleNodes(model);
}

} // namespace

BENCHMARK(LoadBookOurs)->Name("LoadBook/Ours")->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(LoadBookLiteral)->Name("LoadBook/Literal")->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(LoadFilteredBookOurs)
    ->Name("LoadFilteredBook/Ours")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);
BENCHMARK(LoadFilteredBookLiteral)
    ->Name("LoadFilteredBook/Literal")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    Books();
    return RunComparedBenchmarks(argc, argv);
}
