#pragma once

#include <QMenuBar>

class QAction;

// The application's menu bar: File with "E&xit", and Edit with the usual editing commands.
// The bar itself attaches no handlers to the edit items; the window that shows the page view
// connects them.
class MainMenuBar : public QMenuBar
{
    Q_OBJECT

public:
    // The Edit menu's items; the separators are not among them.
    struct EditItems
    {
        QAction *undo = nullptr;
        QAction *cut = nullptr;
        QAction *copy = nullptr;
        QAction *paste = nullptr;
        QAction *clear = nullptr;
        QAction *selectAll = nullptr;
    };

    explicit MainMenuBar(QWidget *parent = nullptr);

    const EditItems &Edit() const { return edit; }
    QAction &Quit() const { return *quit; }

private:
    void BuildFileMenu();
    void BuildEditMenu();

    QAction *quit = nullptr;
    EditItems edit;
};
