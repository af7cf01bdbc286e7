#include "MainWindow.h"

#include "BookRepository.h"
#include "BookTreeModel.h"
#include "EntryLink.h"
#include "FilledRectangle.h"
#include "HtmlView.h"
#include "LastResort.h"
#include "MainMenuBar.h"
#include "PageCompleter.h"
#include "QentoToolbar.h"
#include "SearchField.h"
#include "TreeRowDelegate.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenuBar>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>
#include <array>
#include <memory>
#include <stdexcept>

#ifdef Q_OS_WIN
#include <QLibrary>
#include <qt_windows.h>
#endif

using GlobalModule::Book;

namespace {

constexpr QSize initialSize(1100, 700);
constexpr int bandHeight = 63;
constexpr QRect searchFieldGeometry(20, 20, 291, 22);
// The toolbar's top and its distance from the band's right end.
constexpr int toolbarTop = 2;
constexpr int toolbarRightMargin = 20;
constexpr int treeWidth = 324;
constexpr int splitterHandleWidth = 14;
constexpr int minimumPaneWidth = 35;
const QColor bandColor(0xFF, 0x80, 0x00);

std::unique_ptr<MainWindow> &TheInstance()
{
    static std::unique_ptr<MainWindow> instance;
    return instance;
}

} // namespace

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Orlenta Student"));
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    setMenuBar(&MainMenuBar::Instance());
    CreateControls();
    LayOutControls();
    // The splitter reparents the tree, which on Windows may give it a new native window; the
    // tree's window style is therefore set once the tree has its final parent.
    WindowSplitter1_Open();
    TreeView1_Open();
    // The controls' area below the menu bar has the initial size.
    const QSize windowSize = initialSize + QSize(0, menuBar()->sizeHint().height());
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, windowSize,
                                    QGuiApplication::primaryScreen()->availableGeometry()));
    Open();
}

MainWindow &MainWindow::Instance()
{
    auto &instance = TheInstance();
    if (!instance) {
        instance = std::make_unique<MainWindow>();
    }
    return *instance;
}

void MainWindow::DestroyInstance()
{
    TheInstance().reset();
}

void MainWindow::CreateControls()
{
    auto *client = new QWidget(this);
    setCentralWidget(client);

    PageView = new HtmlView(client);
    PageView->setObjectName(QStringLiteral("PageView"));
    PageView->SetCancelLoad([this](const QString &url) { return PageView_CancelLoad(url); });
    RegisterPageViewHandlers();

    Rectangle1 = new FilledRectangle(bandColor, client);
    Rectangle1->setObjectName(QStringLiteral("Rectangle1"));

    SearchControl1 = new SearchField(Rectangle1);
    SearchControl1->setObjectName(QStringLiteral("SearchControl1"));
    connect(SearchControl1, &SearchField::Search, this,
            GuardedSlot(this, &MainWindow::SearchControl1_Search));

    ButtonCanvas = new QentoToolbar(Rectangle1);
    ButtonCanvas->setObjectName(QStringLiteral("ButtonCanvas"));
    connect(ButtonCanvas, &QentoToolbar::BookChanged, this,
            [this](Book book) { Guarded([this, book] { ButtonCanvas_BookChanged(book); }); });
    Rectangle1->installEventFilter(this);
    AddBookShortcuts();

    TreeView1 = new QTreeView(client);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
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
    // Every load replaces all nodes with a model reset; the book is always shown expanded.
    connect(treeModel, &QAbstractItemModel::modelReset, TreeView1, &QTreeView::expandAll);
    connect(TreeView1->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            GuardedSlot(this, &MainWindow::TreeView1_SelectionChanged));

    WindowSplitter1 = new QSplitter(Qt::Horizontal, client);
    WindowSplitter1->setObjectName(QStringLiteral("WindowSplitter1"));

    setTabOrder(PageView, SearchControl1);
    setTabOrder(SearchControl1, TreeView1);
}

// The band keeps its height and follows the window's width; below it the splitter takes the
// rest. The search field never moves: it keeps its place at the band's left, and the band's
// right end stays free for the book toolbar.
void MainWindow::LayOutControls()
{
    Rectangle1->setFixedHeight(bandHeight);
    SearchControl1->setGeometry(searchFieldGeometry);

    auto *layout = new QVBoxLayout(centralWidget());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Rectangle1);
    layout->addWidget(WindowSplitter1, 1);
}

void MainWindow::Open()
{
    currentBook = Book::Arzneimittel;
    LoadBook();
}

void MainWindow::LoadBook()
{
    GlobalModule::Books().LoadBook(*treeModel, currentBook);
}

void MainWindow::TreeView1_Open()
{
#ifdef Q_OS_WIN
    // WS_EX_COMPOSITED: Windows paints the tree bottom to top in one double-buffered pass, so
    // clearing and refilling it does not flicker.
    constexpr int extendedStyleIndex = -20;
    constexpr LONG compositedStyle = 0x02000000;
    using GetWindowLongFunction = LONG(WINAPI *)(HWND, int);
    using SetWindowLongFunction = LONG(WINAPI *)(HWND, int, LONG);
    QLibrary user32(QStringLiteral("user32"));
    const auto getWindowLong =
        reinterpret_cast<GetWindowLongFunction>(user32.resolve("GetWindowLongW"));
    const auto setWindowLong =
        reinterpret_cast<SetWindowLongFunction>(user32.resolve("SetWindowLongW"));
    if (getWindowLong == nullptr || setWindowLong == nullptr) {
        throw std::runtime_error("user32 lacks GetWindowLongW or SetWindowLongW");
    }
    const auto tree = reinterpret_cast<HWND>(TreeView1->winId());
    setWindowLong(tree, extendedStyleIndex,
                  getWindowLong(tree, extendedStyleIndex) | compositedStyle);
#endif
}

// The handle lies where the tree ends, 324 to 338; the page view follows it directly.
void MainWindow::WindowSplitter1_Open()
{
    WindowSplitter1->addWidget(TreeView1);
    WindowSplitter1->addWidget(PageView);
    WindowSplitter1->setHandleWidth(splitterHandleWidth);
    WindowSplitter1->setChildrenCollapsible(false);
    TreeView1->setMinimumWidth(minimumPaneWidth);
    PageView->setMinimumWidth(minimumPaneWidth);
    // Only the page view takes up a change of the window's width.
    WindowSplitter1->setStretchFactor(0, 0);
    WindowSplitter1->setStretchFactor(1, 1);
    const int pageWidth = initialSize.width() - treeWidth - splitterHandleWidth;
    WindowSplitter1->setSizes({treeWidth, pageWidth});
}

void MainWindow::SearchControl1_Search()
{
    const QString text = SearchControl1->text();
    if (text.isEmpty()) {
        LoadBook();
    } else {
        GlobalModule::Books().LoadFilteredBook(*treeModel, currentBook, text);
    }
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Rectangle1 && event->type() == QEvent::Resize) {
        ButtonCanvas->move(Rectangle1->width() - toolbarRightMargin - ButtonCanvas->width(),
                           toolbarTop);
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::ButtonCanvas_BookChanged(Book book)
{
    currentBook = book;
    LoadBook();
}

// The toolbar takes no focus; Ctrl+1 to Ctrl+4 give keyboard users its four slots.
void MainWindow::AddBookShortcuts()
{
    constexpr std::array slotKeys{Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4};
    for (int slot = 0; slot < int(slotKeys.size()); ++slot) {
        auto *shortcut = new QShortcut(QKeySequence(Qt::CTRL | slotKeys.at(slot)), this);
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
    const QentoItem *item = treeModel->ItemData(selected.first());
    if (item == nullptr) {
        throw std::logic_error("a tree node without its entry");
    }
    LoadPage(item->Docid);
}

void MainWindow::LoadPage(qint64 docid)
{
    const QByteArray storedPage =
        GlobalModule::GetFile(QString::number(docid) + QStringLiteral("_de.html"));
    PageView->LoadPage(PageCompleter::CompletePage(storedPage));
}

// Entry links are the program's to follow; every other URL the view loads itself. A link
// whose number cannot be read leads nowhere: the page stays as it is.
bool MainWindow::PageView_CancelLoad(const QString &url)
{
    if (!EntryLink::IsEntryLink(url)) {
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
        const char *item;
        QWebEnginePage::WebAction pageAction;
        const char *fieldSlot;
    };
    static constexpr std::array<EditHandler, 4> handlers{{
        {"EditCut", QWebEnginePage::Cut, "cut"},
        {"EditCopy", QWebEnginePage::Copy, "copy"},
        {"EditPaste", QWebEnginePage::Paste, "paste"},
        {"EditSelectAll", QWebEnginePage::SelectAll, "selectAll"},
    }};
    const MainMenuBar &menus = MainMenuBar::Instance();
    for (const EditHandler &handler : handlers) {
        connect(&menus.EditItem(QLatin1String(handler.item)), &QAction::triggered, this,
                [this, handler] {
                    QWidget *focused = QApplication::focusWidget();
                    if (focused != nullptr &&
                        (focused == PageView || PageView->isAncestorOf(focused))) {
                        PageView->triggerPageAction(handler.pageAction);
                    } else if (focused == SearchControl1) {
                        QMetaObject::invokeMethod(SearchControl1, handler.fieldSlot);
                    }
                });
    }
}
