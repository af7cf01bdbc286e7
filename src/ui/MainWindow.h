#pragma once

#include "BookTree.h"
#include "GlobalModule.h"
#include "SearchFollowUp.h"

#include <QMainWindow>
#include <optional>

class BookLibrary;
class BookTreeModel;
class FindBar;
class MainMenuBar;
class FilledRectangle;
class OtherBookCounts;
class HtmlView;
class PagePrinter;
class PageTextSearchControl;
class PageZoom;
class QentoToolbar;
class QSplitter;
class QTreeView;
class SearchField;
class SearchFollowUpControl;
class SearchOffersPanel;

// The program's only window: the orange band with the search field, the book tree on the left
// and the page view on the right, with a splitter between them. It shows the books of library,
// and fills its tree once they are ready.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(BookLibrary &books, QWidget *parent = nullptr);
    ~MainWindow() override = default;

    MainWindow(const MainWindow &) = delete;
    MainWindow &operator=(const MainWindow &) = delete;
    MainWindow(MainWindow &&) = delete;
    MainWindow &operator=(MainWindow &&) = delete;

    MainMenuBar &Menus() const { return *menus; }
    // The book the toolbar shows, which the tree shows too.
    GlobalModule::Book CurrentBook() const;

    // Fills the tree with the whole current book.
    void LoadBook();
    // Shows the page of the entry with this document number: an empty page when the archive
    // has none.
    void LoadPage(qint64 docid);
    // Opens the find bar with text and highlights its matches in the shown page.
    void FindInPage(const QString &text);

    // Where the window opens on a screen with this available area: its controls' area at
    // 1100 x 700 below a menu bar of this height, no larger than the area, centred on it.
    static QRect OpeningGeometry(const QRect &available, int menuBarHeight);

protected:
    // Starts the page view after the tree's first paint.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CreateControls();
    void StartPageView();
    void LayOutControls();
    void Open();
    void WindowSplitter1_Open();
    void SetPagePane(QWidget &pane);
    void SearchControl1_Search();
    void TreeView1_SelectionChanged();
    void TreeView1_Reselected(const QModelIndex &index);
    bool PageView_CancelLoad(const QString &url);
    void RegisterPageViewHandlers();
    void ButtonCanvas_BookChanged(GlobalModule::Book book);
    void AddBookShortcuts();
    void ConnectPageItems();
    void AddSearchFieldShortcuts();
    void FocusSearchField();
    void ShowEntryPage(qint64 docid);
    // Shows page, the stored page of document number docid; only once the page view is there.
    void LoadPage(qint64 docid, const QByteArray &page);
    // Whether docid's page waits for the page view, which shows it once it has started.
    bool KeptUntilPageViewStarts(qint64 docid);
    void AddPageTextToggle();
    void CreateSearchFollowUp();
    // Shows a search's tree; what else it found follows once the tree has painted.
    void ShowSearchResult(BookTree tree, SearchFollowUp::Request request);
    void ShowFollowUp(const SearchFollowUp &followUpFound);
    // Stops and hides what the latest search found besides its tree.
    void EndFollowUp();
    // Shows book, the current one from now on, with searchText searched as Return would.
    void FollowSearch(GlobalModule::Book book, const QString &searchText);

    BookLibrary &library;
    MainMenuBar *menus = nullptr;
    // Blank in the page view's place until the view is there.
    QWidget *pagePlaceholder = nullptr;
    // None until the engine has started, after the first paint.
    HtmlView *PageView = nullptr;
    FilledRectangle *Rectangle1 = nullptr;
    SearchField *SearchControl1 = nullptr;
    QentoToolbar *ButtonCanvas = nullptr;
    QTreeView *TreeView1 = nullptr;
    QSplitter *WindowSplitter1 = nullptr;
    BookTreeModel *treeModel = nullptr;
    FindBar *findBar = nullptr;
    PageZoom *pageZoom = nullptr;
    PagePrinter *pagePrinter = nullptr;
    // The entry whose page the view shows; none while it shows a page reached by a web link.
    std::optional<qint64> shownDocid;
    PageTextSearchControl *pageTextSearch = nullptr;
    OtherBookCounts *otherBooks = nullptr;
    SearchOffersPanel *searchOffers = nullptr;
    SearchFollowUpControl *followUp = nullptr;
    // The search whose tree shows or is being found.
    SearchFollowUp::Request latestSearch;
};
