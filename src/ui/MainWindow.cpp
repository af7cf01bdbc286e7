#include "MainWindow.h"

#include "BandLayout.h"
#include "BookLibrary.h"
#include "BookTable.h"
#include "BookTreeModel.h"
#include "CompositedStyle.h"
#include "EntryLink.h"
#include "FilledRectangle.h"
#include "FindBar.h"
#include "HtmlView.h"
#include "LastResort.h"
#include "MainMenuBar.h"
#include "OtherBookCounts.h"
#include "PageCompleter.h"
#include "PagePrinter.h"
#include "PageSchemes.h"
#include "PageTextSearchControl.h"
#include "PageZoom.h"
#include "QentoToolbar.h"
#include "SearchField.h"
#include "SearchFollowUpControl.h"
#include "SearchOffersPanel.h"
#include "TreeRowDelegate.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenuBar>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <stdexcept>
#include <utility>

using GlobalModule::Book;

namespace {

constexpr QSize initialSize(1100, 700);
// Right of the search field: shows while a search of the pages' text waits for them.
constexpr QSize searchBusySize(60, 12);
constexpr int treeWidth = 324;
constexpr int splitterHandleWidth = 14;
constexpr int minimumPaneWidth = 35;
const QColor bandColor(0xFF, 0x80, 0x00);

} // namespace

MainWindow::MainWindow(BookLibrary &books, QWidget *parent)
    : QMainWindow(parent), library(books), menus(new MainMenuBar(this))
{
    setWindowTitle(QStringLiteral("Orlenta Student"));
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    setMenuBar(menus);
    CreateControls();
    LayOutControls();
    // The splitter reparents the tree, which on Windows may give it a new native window; the
    // tree's window style is therefore set once the tree has its final parent.
    WindowSplitter1_Open();
    GiveCompositedStyle(*TreeView1);
    setGeometry(OpeningGeometry(QGuiApplication::primaryScreen()->availableGeometry(),
                                menuBar()->sizeHint().height()));
    if (library.IsReady()) {
        Open();
    } else {
        connect(&library, &BookLibrary::BooksReady, this, GuardedSlot(this, &MainWindow::Open));
    }
}

// The controls' area below the menu bar has the initial size, as far as the screen has room.
QRect MainWindow::OpeningGeometry(const QRect &available, int menuBarHeight)
{
    const QSize windowSize = (initialSize + QSize(0, menuBarHeight)).boundedTo(available.size());
    return QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, windowSize, available);
}

void MainWindow::CreateControls()
{
    auto *client = new QWidget(this);
    setCentralWidget(client);

    // Blank as the view is until the first selection; the view takes its place once the
    // engine has started.
    pagePlaceholder = new QWidget(client);
    pagePlaceholder->setAutoFillBackground(true);
    QPalette pagePalette = pagePlaceholder->palette();
    pagePalette.setColor(QPalette::Window, Qt::white);
    pagePlaceholder->setPalette(pagePalette);
    RegisterPageViewHandlers();

    Rectangle1 = new FilledRectangle(bandColor, client);
    Rectangle1->setObjectName(QStringLiteral("Rectangle1"));

    SearchControl1 = new SearchField(Rectangle1);
    SearchControl1->setObjectName(QStringLiteral("SearchControl1"));
    SearchControl1->setAccessibleName(QStringLiteral("Suche"));
    connect(SearchControl1, &SearchField::Search, this,
            GuardedSlot(this, &MainWindow::SearchControl1_Search));
    pageTextSearch = new PageTextSearchControl(
        library, *Rectangle1, [this] { return CurrentBook(); },
        [this](BookTree matches) { ShowSearchResult(std::move(matches), latestSearch); });
    AddPageTextToggle();

    ButtonCanvas = new QentoToolbar(Rectangle1);
    ButtonCanvas->setObjectName(QStringLiteral("ButtonCanvas"));
    connect(ButtonCanvas, &QentoToolbar::BookChanged, this,
            [this](Book book) { Guarded([this, book] { ButtonCanvas_BookChanged(book); }); });
    AddBookShortcuts();
    AddSearchFieldShortcuts();

    TreeView1 = new QTreeView(client);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setAccessibleName(QStringLiteral("Inhalt"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setFrameShape(QFrame::NoFrame);
    TreeView1->setSelectionMode(QAbstractItemView::SingleSelection);
    TreeView1->setUniformRowHeights(true);
    TreeView1->setItemDelegate(new TreeRowDelegate(TreeView1));
    QPalette treePalette = TreeView1->palette();
    treePalette.setColor(QPalette::Base, Qt::white);
    treePalette.setColor(QPalette::AlternateBase, Qt::white);
    TreeView1->setPalette(treePalette);
    treeModel = new BookTreeModel(this);
    TreeView1->setModel(treeModel);
    pageTextSearch->PrepareAfterFirstPaintOf(*TreeView1->viewport());
    TreeView1->viewport()->installEventFilter(this);
    // Every load replaces all nodes with a model reset; the book is always shown expanded.
    connect(treeModel, &QAbstractItemModel::modelReset, TreeView1, &QTreeView::expandAll);
    connect(TreeView1->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            GuardedSlot(this, &MainWindow::TreeView1_SelectionChanged));
    // A click or Enter on the selected entry changes no selection.
    for (const auto signal : {&QAbstractItemView::clicked, &QAbstractItemView::activated}) {
        connect(TreeView1, signal, this, [this](const QModelIndex &index) {
            Guarded([this, &index] { TreeView1_Reselected(index); });
        });
    }

    WindowSplitter1 = new QSplitter(Qt::Horizontal, client);
    WindowSplitter1->setObjectName(QStringLiteral("WindowSplitter1"));

    setTabOrder(SearchControl1, TreeView1);
    CreateSearchFollowUp();
}

void MainWindow::CreateSearchFollowUp()
{
    otherBooks = new OtherBookCounts(Rectangle1);
    connect(otherBooks, &OtherBookCounts::BookChosen, this, [this](Book book) {
        Guarded([this, book] { FollowSearch(book, latestSearch.searchText); });
    });
    searchOffers = new SearchOffersPanel(*TreeView1->viewport(), *centralWidget(), *SearchControl1,
                                         *TreeView1);
    connect(searchOffers, &SearchOffersPanel::OfferChosen, this,
            [this](Book book, const QString &searchText) {
                Guarded([this, book, &searchText] {
                    FollowSearch(book, searchText);
                    SearchControl1->setFocus(Qt::OtherFocusReason);
                });
            });
    followUp = new SearchFollowUpControl(
        library, *TreeView1->viewport(),
        [this](const SearchFollowUp &found) { ShowFollowUp(found); }, this);
    followUp->setObjectName(QStringLiteral("SearchFollowUp"));
}

// The engine (its profile, page and view) takes about two thirds of the start: it starts once
// the window has painted with its tree, and a page selected meanwhile shows once it is there.
void MainWindow::StartPageView()
{
    // Closed right after its first paint, the window shows no page; shown again, it starts then.
    if (!isVisible()) {
        TreeView1->viewport()->installEventFilter(this);
        return;
    }
    auto *client = centralWidget();
    PageView = new HtmlView(client);
    PageView->setObjectName(QStringLiteral("PageView"));
    PageView->setAccessibleName(QStringLiteral("Seite"));
    PageView->SetCancelLoad([this](const QString &url) { return PageView_CancelLoad(url); });
    SetPagePane(*PageView);
    delete std::exchange(pagePlaceholder, nullptr);
    findBar = new FindBar(*PageView, *client);
    pageZoom = new PageZoom(*PageView);
    pagePrinter = new PagePrinter(*PageView);
    ConnectPageItems();
    setTabOrder(TreeView1, PageView);
    if (shownDocid) {
        LoadPage(*shownDocid);
    }
}

// The band keeps its height and follows the window's width; below it the splitter takes the
// rest. The band's layout keeps the search field at the band's left and the book toolbar at
// its right end, and what shows beside the search between them: the busy bar, then the other
// books' counts, which give way first where the band is narrow.
void MainWindow::LayOutControls()
{
    Rectangle1->setFixedHeight(BandLayout::Height);
    pageTextSearch->BusyBar().setMaximumSize(searchBusySize);
    auto *band = new BandLayout(*Rectangle1, *SearchControl1, *ButtonCanvas);
    band->addWidget(&pageTextSearch->BusyBar());
    band->addWidget(otherBooks);

    auto *layout = new QVBoxLayout(centralWidget());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Rectangle1);
    layout->addWidget(WindowSplitter1, 1);
}

// The toolbar starts on the first book, "Arzneimittel".
void MainWindow::Open()
{
    LoadBook();
}

Book MainWindow::CurrentBook() const
{
    return ButtonCanvas->CurrentBook();
}

void MainWindow::LoadBook()
{
    treeModel->SetTree(library.Books().LoadBook(CurrentBook()));
}

// The handle lies where the tree ends, 324 to 338; the page view follows it directly.
void MainWindow::WindowSplitter1_Open()
{
    WindowSplitter1->addWidget(TreeView1);
    WindowSplitter1->setHandleWidth(splitterHandleWidth);
    WindowSplitter1->setChildrenCollapsible(false);
    TreeView1->setMinimumWidth(minimumPaneWidth);
    WindowSplitter1->setStretchFactor(0, 0);
    SetPagePane(*pagePlaceholder);
    const int pageWidth = initialSize.width() - treeWidth - splitterHandleWidth;
    WindowSplitter1->setSizes({treeWidth, pageWidth});
}

// The splitter's right side: the placeholder, then the view in its place, size and state.
void MainWindow::SetPagePane(QWidget &pane)
{
    pane.setMinimumWidth(minimumPaneWidth);
    if (WindowSplitter1->count() < 2) {
        WindowSplitter1->addWidget(&pane);
    } else {
        WindowSplitter1->replaceWidget(1, &pane);
    }
    // Only the page view takes up a change of the window's width.
    WindowSplitter1->setStretchFactor(1, 1);
}

void MainWindow::SearchControl1_Search()
{
    const QString text = SearchControl1->text();
    pageTextSearch->End();
    EndFollowUp();
    const bool pageText = menus->Edit().searchPageText->isChecked();
    latestSearch = {CurrentBook(), text,
                    pageText ? SearchFollowUp::Kind::PageText : SearchFollowUp::Kind::Names};
    if (!text.isEmpty() && pageText) {
        pageTextSearch->Search(CurrentBook(), text);
    } else if (text.isEmpty()) {
        LoadBook();
    } else {
        ShowSearchResult(library.Books().LoadFilteredBook(CurrentBook(), text), latestSearch);
    }
}

void MainWindow::ShowSearchResult(BookTree tree, SearchFollowUp::Request request)
{
    request.foundNothing = tree.nodes.empty();
    treeModel->SetTree(std::move(tree));
    if (request.foundNothing) {
        searchOffers->ShowNothingFound(request);
    }
    followUp->StartAfterPaint(std::move(request));
}

void MainWindow::ShowFollowUp(const SearchFollowUp &followUpFound)
{
    otherBooks->Show(followUpFound.elsewhere, followUpFound.request.book);
    if (followUpFound.request.foundNothing) {
        searchOffers->ShowOffers(followUpFound);
    }
}

void MainWindow::EndFollowUp()
{
    followUp->End();
    otherBooks->Clear();
    searchOffers->hide();
}

// The toolbar shows the book as if its button had been clicked, but the search is applied.
void MainWindow::FollowSearch(Book book, const QString &searchText)
{
    SearchControl1->setText(searchText);
    if (book != CurrentBook()) {
        ButtonCanvas->ShowAsCurrent(book);
    }
    SearchControl1_Search();
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == TreeView1->viewport() && event->type() == QEvent::Paint) {
        TreeView1->viewport()->removeEventFilter(this);
        // Once this paint is done, so that it is not delayed.
        QTimer::singleShot(0, this, GuardedSlot(this, &MainWindow::StartPageView));
    }
    return QMainWindow::eventFilter(watched, event);
}

// The toolbar holds the book chosen.
void MainWindow::ButtonCanvas_BookChanged(Book /*book*/)
{
    pageTextSearch->End();
    EndFollowUp();
    LoadBook();
}

// The toolbar takes no focus; the books' shortcuts give keyboard users its four slots.
void MainWindow::AddBookShortcuts()
{
    for (int slot = 0; slot < int(BookTable::Books.size()); ++slot) {
        auto *shortcut = new QShortcut(
            QKeySequence(BookText(BookTable::Books.at(std::size_t(slot)).shortcut)), this);
        connect(shortcut, &QShortcut::activated, this,
                [this, slot] { Guarded([this, slot] { ButtonCanvas->ChooseSlot(slot); }); });
    }
}

void MainWindow::TreeView1_SelectionChanged()
{
    const QModelIndexList selected = TreeView1->selectionModel()->selectedIndexes();
    if (selected.isEmpty()) {
        return;
    }
    const std::optional<qint64> docid = treeModel->DocumentNumber(selected.first());
    if (!docid) {
        throw std::logic_error("a tree node without its entry");
    }
    ShowEntryPage(*docid);
}

// Shows the selected entry's page again when a followed link has replaced it.
void MainWindow::TreeView1_Reselected(const QModelIndex &index)
{
    if (!TreeView1->selectionModel()->isSelected(index)) {
        return;
    }
    const std::optional<qint64> docid = treeModel->DocumentNumber(index);
    if (docid && docid != shownDocid) {
        ShowEntryPage(*docid);
    }
}

// A page found by its text shows where: the find bar highlights the longest searched word, as
// the page writes it.
void MainWindow::ShowEntryPage(qint64 docid)
{
    if (KeptUntilPageViewStarts(docid)) {
        return;
    }
    const QByteArray page = library.GetPage(docid);
    const QString matchedWord = pageTextSearch->MatchedWordIn(page);
    if (!matchedWord.isEmpty()) {
        findBar->ShowForNextPage(matchedWord);
    }
    LoadPage(docid, page);
}

void MainWindow::LoadPage(qint64 docid)
{
    if (!KeptUntilPageViewStarts(docid)) {
        LoadPage(docid, library.GetPage(docid));
    }
}

// Before the engine has started, the page is read once it has, not now as well.
bool MainWindow::KeptUntilPageViewStarts(qint64 docid)
{
    if (PageView != nullptr) {
        return false;
    }
    shownDocid = docid;
    return true;
}

void MainWindow::LoadPage(qint64 docid, const QByteArray &page)
{
    shownDocid = docid;
    PageView->LoadPage(PageCompleter::CompletePage(page));
}

void MainWindow::FindInPage(const QString &text)
{
    // Before the engine has started there is no page to find anything in.
    if (findBar != nullptr) {
        findBar->Find(text);
    }
}

// Entry links are the program's to follow; every other URL the view loads itself. A link
// whose number cannot be read leads nowhere: the page stays as it is.
bool MainWindow::PageView_CancelLoad(const QString &url)
{
    if (!EntryLink::IsEntryLink(url)) {
        if (QUrl(url).scheme() != QLatin1String(PageSchemes::OwnScheme)) {
            shownDocid.reset();
        }
        return false;
    }
    if (const std::optional<qint64> docid = EntryLink::DocumentNumber(url)) {
        LoadPage(*docid);
    }
    return true;
}

// The edit items act on the page while it has the focus, and on the search field while that
// has it. "&Delete" does nothing in a page, and "&Undo" has no handler at all.
void MainWindow::RegisterPageViewHandlers()
{
    struct EditHandler
    {
        QAction *MainMenuBar::EditItems::*item;
        QWebEnginePage::WebAction pageAction;
        void (*fieldAction)(QLineEdit &field);
    };
    static constexpr std::array<EditHandler, 4> handlers{{
        {&MainMenuBar::EditItems::cut, QWebEnginePage::Cut, [](QLineEdit &field) { field.cut(); }},
        {&MainMenuBar::EditItems::copy, QWebEnginePage::Copy,
         [](QLineEdit &field) { field.copy(); }},
        {&MainMenuBar::EditItems::paste, QWebEnginePage::Paste,
         [](QLineEdit &field) { field.paste(); }},
        {&MainMenuBar::EditItems::selectAll, QWebEnginePage::SelectAll,
         [](QLineEdit &field) { field.selectAll(); }},
    }};
    for (const EditHandler &handler : handlers) {
        connect(menus->Edit().*handler.item, &QAction::triggered, this, [this, handler] {
            QWidget *focused = QApplication::focusWidget();
            if (focused != nullptr && PageView != nullptr &&
                (focused == PageView || PageView->isAncestorOf(focused))) {
                PageView->triggerPageAction(handler.pageAction);
            } else if (focused == SearchControl1) {
                handler.fieldAction(*SearchControl1);
            }
        });
    }
}

void MainWindow::ConnectPageItems()
{
    const MainMenuBar::EditItems &edit = menus->Edit();
    connect(edit.findInPage, &QAction::triggered, findBar, GuardedSlot(findBar, &FindBar::Open));
    connect(edit.findNext, &QAction::triggered, findBar, GuardedSlot(findBar, &FindBar::FindNext));
    connect(edit.findPrevious, &QAction::triggered, findBar,
            GuardedSlot(findBar, &FindBar::FindPrevious));
    const MainMenuBar::ViewItems &view = menus->View();
    connect(view.zoomIn, &QAction::triggered, pageZoom, GuardedSlot(pageZoom, &PageZoom::ZoomIn));
    connect(view.zoomOut, &QAction::triggered, pageZoom, GuardedSlot(pageZoom, &PageZoom::ZoomOut));
    connect(view.actualSize, &QAction::triggered, pageZoom,
            GuardedSlot(pageZoom, &PageZoom::ActualSize));
    connect(&menus->Print(), &QAction::triggered, this,
            [this] { Guarded([this] { pagePrinter->AskAndPrint(this); }); });
}

// Ctrl+L as in browsers, Ctrl+K as in other documentation readers. Switching the page-text
// search (Ctrl+Shift+F) goes there too, so that the words can be typed at once.
void MainWindow::AddSearchFieldShortcuts()
{
    for (const QKeyCombination keys : {Qt::CTRL | Qt::Key_L, Qt::CTRL | Qt::Key_K}) {
        auto *shortcut = new QShortcut(QKeySequence(keys), this);
        connect(shortcut, &QShortcut::activated, this,
                GuardedSlot(this, &MainWindow::FocusSearchField));
    }
    connect(menus->Edit().searchPageText, &QAction::triggered, this,
            GuardedSlot(this, &MainWindow::FocusSearchField));
}

void MainWindow::FocusSearchField()
{
    SearchControl1->setFocus(Qt::ShortcutFocusReason);
    SearchControl1->selectAll();
}

namespace {

// The toggle's picture in the search field: a pilcrow, for the text of the pages, grey while
// off and white on the band's colour while on; drawn for the display scales 1, 2 and 3, so that
// it stays sharp at 150 and 200 %.
QIcon PageTextIcon(bool on)
{
    constexpr QRect area(0, 0, 16, 16);
    QIcon icon;
    for (const int scale : {1, 2, 3}) {
        QPixmap picture(area.size() * scale);
        picture.setDevicePixelRatio(scale);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        if (on) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(bandColor);
            painter.drawRoundedRect(area, 3, 3);
        }
        painter.setPen(on ? QColor(Qt::white) : QColor(0x60, 0x60, 0x60));
        painter.drawText(area, Qt::AlignCenter, QStringLiteral("\u00B6"));
        painter.end();
        icon.addPixmap(picture);
    }
    return icon;
}

} // namespace

// The Edit menu's item and the field's toggle are one action, so both show the same state.
// Switching with text in the field searches again in the new meaning.
void MainWindow::AddPageTextToggle()
{
    QAction &toggle = *menus->Edit().searchPageText;
    toggle.setIcon(PageTextIcon(false));
    // The menu shows the state with its check mark.
    toggle.setIconVisibleInMenu(false);
    toggle.setToolTip(QStringLiteral("Im Seitentext suchen"));
    // At the field's right end, right of the clear button.
    SearchControl1->addAction(&toggle, QLineEdit::TrailingPosition);
    connect(&toggle, &QAction::toggled, this, [this, &toggle](bool pageText) {
        Guarded([this, &toggle, pageText] {
            toggle.setIcon(PageTextIcon(pageText));
            SearchControl1->setPlaceholderText(pageText ? QStringLiteral("Im Seitentext suchen")
                                                        : QString());
            if (!SearchControl1->text().isEmpty()) {
                SearchControl1_Search();
            }
        });
    });
}
