/*
 * Runs the real application in four scenarios, a normal start and close, a start without one of
 * its data files, and errors thrown in an event handler and in a queued call, and checks what the
 * user would have seen. Each test writes the data archive, installs its watchers, registers any
 * messages it expects and then calls exec(), which returns once the program has ended. The
 * watchers are event filters that answer dialogs and close the window, so no run waits for a user;
 * what they recorded is compared afterwards.
 */
#include "App.h"
#include "DialogWatcher.h"
#include "LastResort.h"
#include "MainWindow.h"
#include "Version.h"
#include "ZipWriter.h"

#include <QTest>
#include <QTreeView>
#include <stdexcept>

namespace {

// A book file of one record; arg() puts name in both places marked %1, so NameDe and Index agree.
QByteArray BookWith(const char *name)
{
    return QStringLiteral(R"([{"Docid": 1001, "Id": 1, "ParentId": -1, "NameDe": "%1",
        "NameEn": "", "NameEs": "", "NamePinyin": "", "NameChin": "", "Reihenfolge": 1,
        "TextColor": "Black", "Index": "%1"}])")
        .arg(QLatin1String(name))
        .toUtf8();
}

// The data archive beside the test program, where the application looks for it.
void WriteArchive(const QStringList &books)
{
    // Has to run before exec(): the application object exists by then, but the books are read once
    // the loop runs.
    ZipWriter archive(QCoreApplication::applicationDirPath() + QStringLiteral("/qento.zip"));
    for (const QString &book : books) {
        archive.Add(book + QStringLiteral(".json"), BookWith(qPrintable(book)));
    }
    archive.Close();
}

const QStringList AllBooks{"Arzneimittel", "Rezepturen", "Akupunktur", "Fertigarzneien"};

// A handler of the program's that fails: its event throws.
class FailingHandler : public QObject
{
public:
    int failures = 0;

protected:
    void customEvent(QEvent * /*event*/) override
    {
        ++failures;
        throw std::runtime_error("Der Handler ist gescheitert");
    }
};

// Closes the main window as soon as it is shown, as the user would.
class WindowCloser : public QObject
{
public:
    WindowCloser() { QCoreApplication::instance()->installEventFilter(this); }

    int shown = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *window = qobject_cast<MainWindow *>(watched);
        if (window != nullptr && event->type() == QEvent::Show) {
            ++shown;
            // Deferred by one turn of the event loop, so the window is not closed from inside the
            // delivery of its own show event.
            QTimer::singleShot(0, window, &QWidget::close);
        }
        return false;
    }
};

bool MainWindowExists()
{
    // Hidden windows are in this list too, so a window that was built but never shown is also
    // found.
    const auto windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(),
                       [](QWidget *w) { return qobject_cast<MainWindow *>(w) != nullptr; });
}

} // namespace

// Each test function starts the application's event loop, which the application runs once:
// CTest runs every function in a process of its own.
class TestApp : public QObject
{
    Q_OBJECT

private slots:
    void closingTheWindowEndsTheProgram();
    void failedStartShowsOnlyTheLastResortDialog();
    void errorsInEventHandlersEndTheProgramAfterOneDialog();
    void errorsInGuardedSlotsReachTheLastResort();

private:
    static void VerifyLastResortDialog(const DialogWatcher::Dialog &dialog);
};

// A failing comparison leaves this function, not the test that called it, though the test still
// counts as failed. Whether a main window existed is left to the callers, since it differs between
// the cases.
void TestApp::VerifyLastResortDialog(const DialogWatcher::Dialog &dialog)
{
    QCOMPARE(dialog.icon, QMessageBox::Warning);
    QCOMPARE(dialog.text, QStringLiteral("Ein unbekannter Fehler ist aufgetreten."));
    QCOMPARE(dialog.informativeText,
             QStringLiteral("Beenden Sie das Programm und versuchen Sie es erneut."));
    QCOMPARE(dialog.buttons, QStringList{QStringLiteral("Ok")});
    QVERIFY(dialog.title.isEmpty());
    QVERIFY(dialog.applicationModal);
}

void TestApp::closingTheWindowEndsTheProgram()
{
    WriteArchive(AllBooks);
    DialogWatcher dialogs;
    WindowCloser closer;

    QCOMPARE(QCoreApplication::exec(), 0);

    QCOMPARE(closer.shown, 1);
    QVERIFY(dialogs.dialogs.isEmpty());
    QVERIFY(QGuiApplication::quitOnLastWindowClosed());
    QCOMPARE(QCoreApplication::applicationVersion(), OrlentaVersion);
    MainWindow &window = *static_cast<App *>(qApp)->Window();
    QCOMPARE(window.windowTitle(), QStringLiteral("Orlenta Student"));
    const auto *tree = window.findChild<QTreeView *>(QStringLiteral("TreeView1"));
    QVERIFY(tree != nullptr);
    QCOMPARE(tree->model()->index(0, 0).data().toString(), QStringLiteral("Arzneimittel"));
}

void TestApp::failedStartShowsOnlyTheLastResortDialog()
{
    // The fourth book, Fertigarzneien, is left out, and the message expected below names exactly
    // that file.
    WriteArchive({"Arzneimittel", "Rezepturen", "Akupunktur"});
    DialogWatcher dialogs;
    QTest::ignoreMessage(
        QtCriticalMsg,
        "Unhandled exception (BookIndexError): Fertigarzneien.json: missing or empty");

    QCOMPARE(QCoreApplication::exec(), 0);

    QCOMPARE(dialogs.dialogs.size(), 1);
    VerifyLastResortDialog(dialogs.dialogs.constFirst());
    QVERIFY(!dialogs.dialogs.constFirst().mainWindowExisted);
    QVERIFY(!MainWindowExists());
}

void TestApp::errorsInEventHandlersEndTheProgramAfterOneDialog()
{
    WriteArchive(AllBooks);
    DialogWatcher dialogs;
    FailingHandler handler;
    // Posted after the application's start, so they fail once the window is up; the second
    // arrives while the first one's dialog is still open.
    QCoreApplication::postEvent(&handler, new QEvent(QEvent::User));
    QCoreApplication::postEvent(&handler, new QEvent(QEvent::User));
    // Both reach standard error, though only the first shows a dialog.
    for (int i = 0; i < 2; ++i) {
        // One registration covers one message, so two failures need two; a registered message that
        // does not come fails the test.
        QTest::ignoreMessage(
            QtCriticalMsg, "Unhandled exception (std::runtime_error): Der Handler ist gescheitert");
    }

    QCOMPARE(QCoreApplication::exec(), 0);

    QCOMPARE(handler.failures, 2);
    QCOMPARE(dialogs.dialogs.size(), 1);
    VerifyLastResortDialog(dialogs.dialogs.constFirst());
    QVERIFY(dialogs.dialogs.constFirst().mainWindowExisted);
}

void TestApp::errorsInGuardedSlotsReachTheLastResort()
{
    WriteArchive(AllBooks);
    DialogWatcher dialogs;
    bool failed = false;
    // Queued, so the call runs inside exec() rather than here; failed outlives it because exec()
    // returns before this function does.
    QMetaObject::invokeMethod(
        qApp,
        [&failed] {
            Guarded([&failed] {
                failed = true;
                throw std::logic_error("Der Slot ist gescheitert");
            });
        },
        Qt::QueuedConnection);
    QTest::ignoreMessage(QtCriticalMsg,
                         "Unhandled exception (std::logic_error): Der Slot ist gescheitert");

    QCOMPARE(QCoreApplication::exec(), 0);

    QVERIFY(failed);
    QCOMPARE(dialogs.dialogs.size(), 1);
    VerifyLastResortDialog(dialogs.dialogs.constFirst());
}

int main(int argc, char *argv[])
{
    // The application comes first: the watchers install themselves on its instance, and it has to
    // outlive the tests.
    App app(argc, argv);
    TestApp test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_app.moc"
