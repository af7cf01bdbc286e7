#pragma once

#include "MainWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <algorithm>

// Answers every message box as soon as it is shown, by clicking its first button, and records
// what it showed. Installed on the application, so it sees the boxes that the code under test
// creates and runs itself.
class DialogWatcher : public QObject
{
public:
    struct Dialog
    {
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString title;
        QString text;
        QString informativeText;
        QStringList buttons;
        bool applicationModal = false;
        bool mainWindowExisted = false;
    };

    DialogWatcher() { QCoreApplication::instance()->installEventFilter(this); }

    QList<Dialog> dialogs;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *box = qobject_cast<QMessageBox *>(watched);
        if (box != nullptr && event->type() == QEvent::Show) {
            Record(*box);
            QTimer::singleShot(0, box, [box] {
                const auto buttons = box->buttons();
                if (buttons.isEmpty()) {
                    box->done(0);
                } else {
                    buttons.constFirst()->click();
                }
            });
        }
        return false;
    }

private:
    void Record(const QMessageBox &box)
    {
        Dialog dialog;
        dialog.icon = box.icon();
        dialog.title = box.windowTitle();
        dialog.text = box.text();
        dialog.informativeText = box.informativeText();
        const auto buttons = box.buttons();
        for (const QAbstractButton *button : buttons) {
            dialog.buttons << button->text();
        }
        dialog.applicationModal = box.windowModality() == Qt::ApplicationModal;
        const auto windows = QApplication::topLevelWidgets();
        dialog.mainWindowExisted = std::any_of(windows.begin(), windows.end(), [](QWidget *w) {
            return qobject_cast<MainWindow *>(w) != nullptr;
        });
        dialogs << dialog;
    }
};
