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
#include <optional>
#include <vector>

// Time from starting the program until its window is first painted, and from closing that
// window until the process has ended. Every measurement starts a new process: this executable
// again, in child mode, copied into a folder of its own next to the archive to read, since the
// program looks for "qento.zip" beside itself. Sample and generated archive take turns, so
// that a busy machine weighs on both alike.
namespace {

constexpr const char *ChildFlag = "--start-child";

qint64 Now()
{
    QElapsedTimer clock;
    clock.start();
    return clock.msecsSinceReference() * 1'000'000;
}

// In the child: reports the first paint of the main window, then closes it as a user would.
class FirstPaintReporter : public QObject
{
public:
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
                window,
                [window] {
                    std::cout << "closing " << Now() << std::endl;
                    window->close();
                },
                Qt::QueuedConnection);
        }
        return false;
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

struct StartAndExit
{
    double firstPaintMs = 0;
    double closeToExitMs = 0;
};

// One run of the program in folder; empty when its window was never painted and closed.
std::optional<StartAndExit> RunOnce(const StartFolder &folder)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"),
                       QStringLiteral("--no-sandbox"));
    QProcess child;
    child.setProcessEnvironment(environment);
    const qint64 started = Now();
    child.start(folder.Program(), {QString::fromLatin1(ChildFlag)});
    if (!child.waitForFinished(120'000)) {
        return std::nullopt;
    }
    const qint64 ended = Now();
    const QByteArray output = child.readAllStandardOutput();
    const auto stamp = [&output](const char *what) -> std::optional<qint64> {
        const QByteArray key = QByteArray(what) + ' ';
        const qsizetype at = output.indexOf(key);
        if (at < 0) {
            return std::nullopt;
        }
        return output.mid(at + key.size()).split('\n').first().toLongLong();
    };
    const auto painted = stamp("painted");
    const auto closing = stamp("closing");
    if (!painted || !closing) {
        return std::nullopt;
    }
    return StartAndExit{double(*painted - started) / 1e6, double(ended - *closing) / 1e6};
}

void MeasureStartAndExit(benchmark::State &state)
{
    const StartFolder sample(QStringLiteral(ORLENTA_SAMPLE_ARCHIVE));
    const StartFolder generated(BenchArchivePath());
    if (sample.Program().isEmpty() || generated.Program().isEmpty()) {
        state.SkipWithError("could not prepare the start folders");
        return;
    }
    std::vector<double> samplePaint;
    std::vector<double> sampleExit;
    std::vector<double> generatedPaint;
    std::vector<double> generatedExit;
    for ([[maybe_unused]] auto _ : state) {
        const auto fromSample = RunOnce(sample);
        const auto fromGenerated = RunOnce(generated);
        if (!fromSample || !fromGenerated) {
            state.SkipWithError("a window was never painted or never closed");
            return;
        }
        samplePaint.push_back(fromSample->firstPaintMs);
        sampleExit.push_back(fromSample->closeToExitMs);
        generatedPaint.push_back(fromGenerated->firstPaintMs);
        generatedExit.push_back(fromGenerated->closeToExitMs);
        state.SetIterationTime(fromGenerated->firstPaintMs / 1e3);
    }
    state.counters["sample_first_paint_ms"] = MedianMs(samplePaint);
    state.counters["generated_first_paint_ms"] = MedianMs(generatedPaint);
    state.counters["first_paint_generated_per_sample"] =
        MedianMs(generatedPaint) / MedianMs(samplePaint);
    state.counters["sample_close_to_exit_ms"] = MedianMs(sampleExit);
    state.counters["generated_close_to_exit_ms"] = MedianMs(generatedExit);
}

} // namespace

// The time per iteration is the generated archive's first paint; the counters hold medians.
BENCHMARK(MeasureStartAndExit)
    ->Name("StartAndExit/SampleThenGenerated")
    ->UseManualTime()
    ->Iterations(7)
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
