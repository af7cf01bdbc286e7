#include "MainWindow.h"

#include "BookRepository.h"
#include "BookTreeModel.h"
#include "FilledRectangle.h"
#include "LastResort.h"
#include "SearchField.h"
#include "TreeRowDelegate.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWebEngineView>
#include <memory>

#ifdef Q_OS_WIN
#include <QLibrary>
#include <qt_windows.h>
#include <stdexcept>
#endif

using GlobalModule::Book;

namespace {

constexpr QSize initialSize(1100, 700);
constexpr int bandHeight = 63;
constexpr QRect searchFieldGeometry(20, 20, 291, 22);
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
    CreateControls();
    LayOutControls();
    // The splitter reparents the tree, which on Windows may give it a new native window; the
    // tree's window style is therefore set once the tree has its final parent.
    WindowSplitter1_Open();
    TreeView1_Open();
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, initialSize,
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

    PageView = new QWebEngineView(client);
    PageView->setObjectName(QStringLiteral("PageView"));

    Rectangle1 = new FilledRectangle(bandColor, client);
    Rectangle1->setObjectName(QStringLiteral("Rectangle1"));

    SearchControl1 = new SearchField(Rectangle1);
    SearchControl1->setObjectName(QStringLiteral("SearchControl1"));
    connect(SearchControl1, &SearchField::Search, this,
            GuardedSlot(this, &MainWindow::SearchControl1_Search));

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
