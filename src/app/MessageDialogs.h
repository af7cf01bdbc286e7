#pragma once

#include <QMessageBox>
#include <QString>

namespace GlobalModule {

// A modal error dialog; returns once the user has dismissed it.
void ShowErrorDialog(const QString &message, const QString &explanation);
// A modal information dialog; returns once the user has dismissed it.
void ShowInfoDialog(const QString &message, const QString &explanation);

} // namespace GlobalModule

// The program's message dialogs all look alike: an icon, the message, the explanation below it,
// one "Ok" button and no title. Shown modally; the button is not looked at.
void ShowMessageDialog(QMessageBox::Icon icon, const QString &message, const QString &explanation);
