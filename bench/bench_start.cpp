#include "App.h"
#include "BenchArchive.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstring>
#include <iostream>

// Time from starting the program until its window is first painted. Every measurement starts
// a new process: this executable again, in child mode, copied into a folder of its own next to
// the archive to read, since the program looks for "qento.zip" beside itself.
namespace {

constexpr const char *ChildFlag = "--start-child";

// In the child: reports the first paint of the main window and ends the program.
class FirstPaintReporter : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (reported || event->type() != QEvent::Paint) {
            return false;
        }
        const auto *widget = qobject_cast<const QWidget *>(watched);
        if (widget != nullptr && qobject_cast<const QMainWindow *>(widget->window()) != nullptr) {
            reported = true;
            std::cout << "painted " << Now() << std::endl;
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        }
        return false;
    }

    static qint64 Now()
    {
        QElapsedTimer clock;
        clock.start();
        return clock.msecsSinceReference() * 1'000'000;
    }

private:
    bool reported = false;
};

int RunChild(int argc, char **argv)
{
    App app(argc, argv);
    FirstPaintReporter reporter;
    app.installEventFilter(&reporter);
    return App::exec();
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

void MeasureStart(benchmark::State &state, const QString &archive)
{
    const StartFolder start(archive);
    if (start.Program().isEmpty()) {
        state.SkipWithError("could not prepare the start folder");
        return;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"),
                       QStringLiteral("--no-sandbox"));
    for ([[maybe_unused]] auto _ : state) {
        QProcess child;
        child.setProcessEnvironment(environment);
        const qint64 started = FirstPaintReporter::Now();
        child.start(start.Program(), {QString::fromLatin1(ChildFlag)});
        child.waitForFinished(120'000);
        const QByteArray output = child.readAllStandardOutput();
        const qsizetype at = output.indexOf("painted ");
        if (at < 0) {
            state.SkipWithError("the window was never painted");
            return;
        }
        const qint64 painted = output.mid(at + 8).trimmed().toLongLong();
        state.SetIterationTime(double(painted - started) / 1e9);
    }
}

void StartSample(benchmark::State &state)
{
    MeasureStart(state, QStringLiteral(ORLENTA_SAMPLE_ARCHIVE));
}

void StartGenerated(benchmark::State &state)
{
    MeasureStart(state, BenchArchivePath());
}

} // namespace

BENCHMARK(StartSample)
    ->Name("StartToFirstPaint/SampleArchive")
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(StartGenerated)
    ->Name("StartToFirstPaint/GeneratedArchive")
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], ChildFlag) == 0) {
        return RunChild(argc, argv);
    }
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
