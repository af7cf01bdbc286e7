#include "App.h"
#include "BandLayout.h"
#include "BenchArchive.h"
#include "BookLibrary.h"
#include "BookTable.h"
#include "BookTreeModel.h"
#include "FilledRectangle.h"
#include "HtmlView.h"
#include "MainMenuBar.h"
#include "MainWindow.h"
#include "ProcessMemory.h"
#include "QentoToolbar.h"
#include "SearchField.h"
#include "TreeRowDelegate.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QProcess>
#include <QScreen>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Time from starting the program until its window is first painted, and from closing that
// window until the process has ended, right at the first paint, while the page-text search is
// prepared and while a search of it runs; and the memory the program holds. Beside the first
// paint, the floor: a window of the same controls and the same tree without any engine, which
// is as fast as the program's window can paint. Every measurement
// starts a new process: this executable again, in child mode, copied into a folder of its own
// next to the archive to read, since the program looks for "qento.zip" beside itself. Sample and
// generated archive take turns, so that a busy machine weighs on both alike.
namespace {

// What the child does once its window is first painted; each is a flag of its command line.
constexpr const char *CloseAtOnce = "--start-child";
constexpr const char *CloseWhilePreparing = "--close-while-preparing";
constexpr const char *CloseWhileSearching = "--close-while-searching";
constexpr const char *MeasureMemory = "--measure-memory";
constexpr const char *FloorAtOnce = "--floor-child";

qint64 Now()
{
    QElapsedTimer clock;
    clock.start();
    return clock.msecsSinceReference() * 1'000'000;
}

// In the child: reports the first paint of the main window and then calls painted once.
class FirstPaintReporter : public QObject
{
public:
    explicit FirstPaintReporter(std::function<void(QMainWindow &)> painted)
        : whenPainted(std::move(painted))
    {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (reported || event->type() != QEvent::Paint) {
            return false;
        }
        const auto *widget = qobject_cast<const QWidget *>(watched);
        auto *window = widget != nullptr ? qobject_cast<QMainWindow *>(widget->window()) : nullptr;
        if (window != nullptr) {
            reported = true;
            std::cout << "painted " << Now() << std::endl;
            QMetaObject::invokeMethod(
                window, [this, window] { whenPainted(*window); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    std::function<void(QMainWindow &)> whenPainted;
    bool reported = false;
};

void Close(QMainWindow &window)
{
    std::cout << "closing " << Now() << std::endl;
    window.close();
}

qint64 StatusKb(const char *field)
{
    return ProcessMemory::StatusKb(QStringLiteral("self"), field);
}

void Report(const char *what, qint64 value)
{
    std::cout << what << ' ' << value << std::endl;
}

// Whether the page-text search is still being prepared: it holds nothing until it is done.
bool Preparing(App &app)
{
    return app.Library().PageTexts().HeldBytes() == 0;
}

// Half a second after the first paint, once the page-text search is prepared (its peak so
// far included), and after 20 pages shown, as a reader switches them, a few seconds later;
// then also the proportional set size of this process and of all of them, the engine's
// processes included.
void MeasureMemoryOf(App &app, QMainWindow &window)
{
    QTimer::singleShot(500, &window, [&app, &window] {
        Report("tree_kb", StatusKb("VmRSS"));
        QElapsedTimer sincePaint;
        sincePaint.start();
        auto *poll = new QTimer(&window);
        QObject::connect(poll, &QTimer::timeout, &window, [&app, &window, poll, sincePaint] {
            if (Preparing(app) && sincePaint.elapsed() < 60'000) {
                return;
            }
            poll->stop();
            Report("prepared_ms", sincePaint.elapsed() + 500);
            Report("prepared_kb", StatusKb("VmRSS"));
            Report("peak_kb", StatusKb("VmHWM"));
            auto &view = *window.findChild<HtmlView *>(QStringLiteral("PageView"));
            const auto entries = app.Library().Books().Items(BookTable::Books.front().book);
            for (std::size_t entry = 0; entry < std::min<std::size_t>(20, entries.size());
                 ++entry) {
                QEventLoop loop;
                // A page taking the shown one's place in its document loads nothing new.
                QObject::connect(&view, &HtmlView::PageShown, &loop, &QEventLoop::quit);
                QTimer::singleShot(10'000, &loop, &QEventLoop::quit);
                app.Window()->LoadPage(entries[entry].Docid);
                loop.exec();
            }
            QTimer::singleShot(3000, &window, [&window] {
                Report("pages_kb", StatusKb("VmRSS"));
                const qint64 main = ProcessMemory::ProportionalKb(QStringLiteral("self"));
                qint64 all = main;
                for (const QString &pid : ProcessMemory::Descendants()) {
                    all += ProcessMemory::ProportionalKb(pid);
                }
                Report("pages_pss_main_kb", main);
                Report("pages_pss_all_kb", all);
                Close(window);
            });
        });
        poll->start(20);
    });
}

// A search of the pages' text, as typed into the search field with the toggle on.
void SearchPageText(QMainWindow &window)
{
    window.findChild<QAction *>(QStringLiteral("EditSearchPageText"))->setChecked(true);
    auto *field = window.findChild<QLineEdit *>(QStringLiteral("SearchControl1"));
    field->setText(QStringLiteral("leber qi"));
    QMetaObject::invokeMethod(field, "Search");
}

[[noreturn]] void RunChild(int argc, char **argv, const std::string &mode)
{
    App app(argc, argv);
    FirstPaintReporter reporter([&app, &mode](QMainWindow &window) {
        if (mode == CloseAtOnce) {
            Close(window);
        } else if (mode == MeasureMemory) {
            MeasureMemoryOf(app, window);
        } else {
            // Preparation starts once the tree has painted and takes seconds on the generated
            // archive; a search started now reads pages that are not indexed yet.
            QTimer::singleShot(300, &window, [&app, &window, &mode] {
                if (mode == CloseWhileSearching) {
                    SearchPageText(window);
                }
                Report("preparing", Preparing(app) ? 1 : 0);
                QTimer::singleShot(20, &window, [&window] { Close(window); });
            });
        }
    });
    app.installEventFilter(&reporter);
    // As the program's main ends.
    app.Run();
}

// The floor's window: the program's menu bar, band, search field, toolbar, splitter and tree,
// laid out alike and filled with the same book, and a blank pane where the page view would be.
class FloorWindow : public QMainWindow
{
public:
    explicit FloorWindow(BookLibrary &library)
    {
        setMenuBar(new MainMenuBar(this));
        auto *client = new QWidget(this);
        setCentralWidget(client);
        auto *band = new FilledRectangle(QColor(0xFF, 0x80, 0x00), client);
        band->setFixedHeight(BandLayout::Height);
        new BandLayout(*band, *new SearchField(band), *new QentoToolbar(band));
        auto *splitter = new QSplitter(Qt::Horizontal, client);
        auto *tree = new QTreeView(splitter);
        tree->setHeaderHidden(true);
        tree->setFrameShape(QFrame::NoFrame);
        tree->setUniformRowHeights(true);
        tree->setItemDelegate(new TreeRowDelegate(tree));
        auto *model = new BookTreeModel(this);
        tree->setModel(model);
        connect(model, &QAbstractItemModel::modelReset, tree, &QTreeView::expandAll);
        splitter->addWidget(new QWidget(splitter));
        splitter->setHandleWidth(14);
        splitter->setSizes({324, 762});
        auto *layout = new QVBoxLayout(client);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(band);
        layout->addWidget(splitter, 1);
        setGeometry(MainWindow::OpeningGeometry(
            QGuiApplication::primaryScreen()->availableGeometry(), menuBar()->sizeHint().height()));
        connect(&library, &BookLibrary::BooksReady, this, [this, model, &library] {
            model->SetTree(library.Books().LoadBook(BookTable::Books.front().book));
            show();
        });
    }
};

[[noreturn]] void RunFloorChild(int argc, char **argv)
{
    QApplication application(argc, argv);
    BookLibrary library(BookLibrary::ProgramArchivePath());
    FloorWindow window(library);
    library.LoadInBackground();
    FirstPaintReporter reporter([](QMainWindow &painted) { Close(painted); });
    application.installEventFilter(&reporter);
    const int code = QApplication::exec();
    library.StopWork();
    std::fflush(nullptr);
    std::_Exit(code);
}

// A folder holding a copy of this executable and the archive it is to read.
class StartFolder
{
public:
    explicit StartFolder(const QString &archive)
    {
        program = folder.filePath(QStringLiteral("orlenta-start"));
        if (!QFile::copy(QCoreApplication::applicationFilePath(), program) ||
            !QFile::link(archive, folder.filePath(QStringLiteral("qento.zip")))) {
            program.clear();
        }
        QFile::setPermissions(program, QFile::permissions(program) | QFile::ExeOwner);
    }

    const QString &Program() const { return program; }

private:
    QTemporaryDir folder;
    QString program;
};

// What a child reported, by name, and the time from its closing to its end.
struct ChildRun
{
    std::map<std::string, qint64> reported;
    qint64 started = 0;
    double closeToExitMs = 0;

    std::optional<qint64> Value(const std::string &name) const
    {
        const auto found = reported.find(name);
        return found == reported.end() ? std::nullopt : std::optional(found->second);
    }
};

// One run of the program in folder in the given mode; empty when its window was never painted
// and closed.
std::optional<ChildRun> RunOnce(const StartFolder &folder, const char *mode)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Qt's offscreen platform unless one is named, such as xcb on an X server.
    if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM"))) {
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }
    environment.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"),
                       QStringLiteral("--no-sandbox"));
    QProcess child;
    child.setProcessEnvironment(environment);
    ChildRun run;
    run.started = Now();
    child.start(folder.Program(), {QString::fromLatin1(mode)});
    if (!child.waitForFinished(120'000)) {
        return std::nullopt;
    }
    const qint64 ended = Now();
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() == 2) {
            run.reported[fields[0].toStdString()] = fields[1].toLongLong();
        }
    }
    const auto painted = run.Value("painted");
    const auto closing = run.Value("closing");
    if (!painted || !closing) {
        return std::nullopt;
    }
    run.closeToExitMs = double(ended - *closing) / 1e6;
    return run;
}

// Each iteration runs the program once on the sample books, then once on the generated archive.
struct SampleThenGenerated
{
    StartFolder sample{QStringLiteral(ORLENTA_SAMPLE_ARCHIVE)};
    StartFolder generated{BenchArchivePath()};

    bool IsReady() const { return !sample.Program().isEmpty() && !generated.Program().isEmpty(); }
};

using Figures = std::map<std::string, double>;

// A run's times in milliseconds and memory in MiB, each reported size in kilobytes ("..._kb")
// becoming one in MiB ("..._MiB").
Figures FiguresOf(const ChildRun &run)
{
    Figures figures{{"first_paint_ms", double(*run.Value("painted") - run.started) / 1e6},
                    {"close_to_exit_ms", run.closeToExitMs}};
    for (const auto &[name, value] : run.reported) {
        if (name.ends_with("_kb")) {
            figures[name.substr(0, name.size() - 3) + "_MiB"] = double(value) / 1024;
        } else if (name == "prepared_ms" || name == "preparing") {
            figures[name] = double(value);
        }
    }
    const auto peak = run.Value("peak_kb");
    const auto prepared = run.Value("prepared_kb");
    if (peak && prepared) {
        figures["peak_over_prepared_MB"] = double(*peak - *prepared) * 1024 / 1e6;
    }
    return figures;
}

// Runs the program in mode on the sample books, then on the generated archive, each iteration,
// and sets the medians of the named figures as counters, "sample_" or "generated_" before each.
// With a floor mode, the floor's window runs too in each turn, its counters named "floor_...".
// The time per iteration is the generated archive's first paint.
void SampleThenGeneratedRuns(benchmark::State &state, const char *mode,
                             const std::vector<std::string> &names, const char *floorMode = nullptr)
{
    const SampleThenGenerated folders;
    if (!folders.IsReady()) {
        state.SkipWithError("could not prepare the start folders");
        return;
    }
    std::vector<std::pair<const char *, std::string>> kinds{{mode, ""}};
    if (floorMode != nullptr) {
        kinds.emplace_back(floorMode, "floor_");
    }
    std::map<std::string, std::vector<double>> values;
    for ([[maybe_unused]] auto _ : state) {
        for (const auto &[kindMode, kind] : kinds) {
            const auto fromSample = RunOnce(folders.sample, kindMode);
            const auto fromGenerated = RunOnce(folders.generated, kindMode);
            if (!fromSample || !fromGenerated) {
                state.SkipWithError("a window was never painted or never closed");
                return;
            }
            for (const auto &[prefix, run] :
                 {std::pair{"sample_", &*fromSample}, std::pair{"generated_", &*fromGenerated}}) {
                for (const auto &[name, value] : FiguresOf(*run)) {
                    std::string counter = kind;
                    counter.append(prefix).append(name);
                    values[counter].push_back(value);
                }
            }
            if (kind.empty()) {
                state.SetIterationTime(FiguresOf(*fromGenerated).at("first_paint_ms") / 1e3);
            }
        }
    }
    for (const auto &kind : kinds) {
        for (const std::string &name : names) {
            for (const char *prefix : {"sample_", "generated_"}) {
                const std::string counter = kind.second + prefix + name;
                if (const auto found = values.find(counter); found != values.end()) {
                    state.counters[counter] = MedianMs(found->second);
                }
            }
        }
    }
}

// Beside the floor's window in each turn: "..._per_floor" is our first paint over the floor's.
void MeasureStartAndExit(benchmark::State &state)
{
    SampleThenGeneratedRuns(state, CloseAtOnce, {"first_paint_ms", "close_to_exit_ms"},
                            FloorAtOnce);
    if (state.counters.contains("sample_first_paint_ms")) {
        state.counters["first_paint_generated_per_sample"] =
            state.counters["generated_first_paint_ms"] / state.counters["sample_first_paint_ms"];
    }
    for (const char *archive : {"sample", "generated"}) {
        const std::string ours = std::string(archive) + "_first_paint_ms";
        if (state.counters.contains("floor_" + ours)) {
            state.counters[std::string(archive) + "_first_paint_per_floor"] =
                state.counters[ours] / state.counters["floor_" + ours];
        }
    }
}

// Closed 0.3 s after the first paint: "preparing" is the share of runs still preparing then.
void MeasureExitWhilePreparing(benchmark::State &state)
{
    SampleThenGeneratedRuns(state, CloseWhilePreparing, {"close_to_exit_ms", "preparing"});
}

void MeasureExitWhileSearching(benchmark::State &state)
{
    SampleThenGeneratedRuns(state, CloseWhileSearching, {"close_to_exit_ms", "preparing"});
}

// The resident memory of the program's own process (the engine's processes apart), and the
// proportional set sizes after 20 pages.
void MeasureStartMemory(benchmark::State &state)
{
    SampleThenGeneratedRuns(state, MeasureMemory,
                            {"tree_MiB", "prepared_MiB", "peak_MiB", "peak_over_prepared_MB",
                             "pages_MiB", "pages_pss_main_MiB", "pages_pss_all_MiB", "prepared_ms",
                             "close_to_exit_ms"});
}

} // namespace

// The time per iteration is the generated archive's first paint; the counters hold medians.
BENCHMARK(MeasureStartAndExit)
    ->Name("StartAndExit/SampleThenGenerated")
    ->UseManualTime()
    ->Iterations(7)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(MeasureExitWhilePreparing)
    ->Name("ExitWhilePreparing/SampleThenGenerated")
    ->UseManualTime()
    ->Iterations(7)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(MeasureExitWhileSearching)
    ->Name("ExitWhileSearching/SampleThenGenerated")
    ->UseManualTime()
    ->Iterations(7)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(MeasureStartMemory)
    ->Name("StartMemory/SampleThenGenerated")
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], FloorAtOnce) == 0) {
        RunFloorChild(argc, argv);
    }
    for (const char *mode :
         {CloseAtOnce, CloseWhilePreparing, CloseWhileSearching, MeasureMemory}) {
        if (argc > 1 && std::strcmp(argv[1], mode) == 0) {
            RunChild(argc, argv, mode);
        }
    }
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
