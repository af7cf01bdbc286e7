/*
 * Shows modal message boxes; the error and information variants differ only in the icon they pass
 * on.
 */
#include "MessageDialogs.h"

namespace GlobalModule {

void ShowErrorDialog(const QString &message, const QString &explanation)
{
    ShowMessageDialog(QMessageBox::Critical, message, explanation);
}

void ShowInfoDialog(const QString &message, const QString &explanation)
{
    ShowMessageDialog(QMessageBox::Information, message, explanation);
}

} // namespace GlobalModule

void ShowMessageDialog(QMessageBox::Icon icon, const QString &message, const QString &explanation)
{
    // NoButton leaves out the standard buttons, so the one added below is the only one.
    QMessageBox dialog(icon, QString(), message, QMessageBox::NoButton);
    dialog.setInformativeText(explanation);
    dialog.addButton(QStringLiteral("Ok"), QMessageBox::AcceptRole);
    dialog.exec();
}
