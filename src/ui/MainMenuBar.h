#pragma once

#include <QMenuBar>

class QAction;

// The application's menu bar: File with printing and "E&xit", Edit with the usual editing
// commands, finding in the page and the search field's meaning, and View with the page's zoom. The
// bar itself attaches no handlers except quitting; the window that shows the page view connects the
// others.
class MainMenuBar : public QMenuBar
{
    Q_OBJECT

public:
    // The File menu's items; the separator is not among them.
    struct FileItems
    {
        QAction *print = nullptr;
        QAction *quit = nullptr;
    };

    // The Edit menu's items; the separators are not among them.
    struct EditItems
    {
        QAction *undo = nullptr;
        QAction *cut = nullptr;
        QAction *copy = nullptr;
        QAction *paste = nullptr;
        QAction *clear = nullptr;
        QAction *selectAll = nullptr;
        QAction *findInPage = nullptr;
        QAction *findNext = nullptr;
        QAction *findPrevious = nullptr;
        // Checkable: on while the search field searches the pages' text, not the entries' names.
        QAction *searchPageText = nullptr;
    };

    struct ViewItems
    {
        QAction *zoomIn = nullptr;
        QAction *zoomOut = nullptr;
        QAction *actualSize = nullptr;
    };

    explicit MainMenuBar(QWidget *parent = nullptr);

    const EditItems &Edit() const { return edit; }
    const ViewItems &View() const { return view; }
    QAction &Print() const { return *file.print; }
    QAction &Quit() const { return *file.quit; }

private:
    void BuildFileMenu();
    void BuildEditMenu();
    void BuildViewMenu();

    FileItems file;
    EditItems edit;
    ViewItems view;
};
