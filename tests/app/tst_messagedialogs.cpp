/*
 * Calls two dialog functions with given texts and compares the message box that appears with them.
 * The data function supplies the rows, and the test runs once per row. A DialogWatcher records
 * each box and clicks its button, which lets the modal call return.
 */
#include "DialogWatcher.h"
#include "MessageDialogs.h"

#include <QTest>

class TestMessageDialogs : public QObject
{
    Q_OBJECT

private slots:
    void showsMessageAndExplanationWithOneOkButton_data();
    void showsMessageAndExplanationWithOneOkButton();
};

void TestMessageDialogs::showsMessageAndExplanationWithOneOkButton_data()
{
    QTest::addColumn<QString>("function");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("explanation");
    QTest::addColumn<QMessageBox::Icon>("icon");

    QTest::newRow("error") << "ShowErrorDialog"
                           << "Die Seite fehlt."
                           << "Installieren Sie das Programm erneut." << QMessageBox::Critical;
    QTest::newRow("information") << "ShowInfoDialog"
                                 << "Suche beendet."
                                 << "Es wurden keine Einträge gefunden."
                                 << QMessageBox::Information;
    // Empty texts still give one box with an Ok button; the dialog is not skipped.
    QTest::newRow("information without texts") << "ShowInfoDialog"
                                               << ""
                                               << "" << QMessageBox::Information;
}

void TestMessageDialogs::showsMessageAndExplanationWithOneOkButton()
{
    QFETCH(QString, function);
    QFETCH(QString, message);
    QFETCH(QString, explanation);
    // Has to exist before the dialog call, which would otherwise wait for a click that nobody
    // makes.
    DialogWatcher watcher;

    // Returns only once the watcher has dismissed the dialog.
    if (function == u"ShowErrorDialog") {
        GlobalModule::ShowErrorDialog(message, explanation);
    } else {
        // Reached for every other value of function, so a misspelt name in a row would test this
        // one.
        GlobalModule::ShowInfoDialog(message, explanation);
    }

    QCOMPARE(watcher.dialogs.size(), 1);
    const DialogWatcher::Dialog &dialog = watcher.dialogs.constFirst();
    QTEST(dialog.icon, "icon");
    QCOMPARE(dialog.text, message);
    QCOMPARE(dialog.informativeText, explanation);
    QCOMPARE(dialog.buttons, QStringList{QStringLiteral("Ok")});
    QVERIFY(dialog.title.isEmpty());
    QVERIFY(dialog.applicationModal);
}

QTEST_MAIN(TestMessageDialogs)
#include "tst_messagedialogs.moc"
