#pragma once

#include <QMenuBar>

class QAction;

// The application's menu bar: File with "E&xit", and Edit with the usual editing commands.
// The bar itself attaches no handlers to the edit items; the window that shows the page view
// connects them (see EditItem).
class MainMenuBar : public QMenuBar
{
    Q_OBJECT

public:
    // The one menu bar of the process, created on first use. The window that shows it becomes
    // its owner.
    static MainMenuBar &Instance();

    // The edit item of this name ("EditUndo", "EditCut", "EditCopy", "EditPaste", "EditClear",
    // "EditSelectAll"); throws std::out_of_range for any other name.
    QAction &EditItem(const QString &name) const;

private:
    MainMenuBar();

    void BuildFileMenu();
    void BuildEditMenu();
    QMenu &MenuNamed(const QString &name) const;
};
