#include "FindBar.h"

#include "HtmlView.h"
#include "LastResort.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <QWebEngineFindTextResult>
#include <algorithm>

namespace {

constexpr int fieldWidth = 200;
// Still shows a word or two.
constexpr int narrowestField = 80;
constexpr int statusWidth = 100;
constexpr int rightMargin = 18; // clear of the page's scroll bar
// The longest the bar waits for the engine's answer before it paints what was typed.
constexpr int answerWaitMs = 100;

QToolButton *AddButton(QWidget &bar, const QString &text, const QString &name)
{
    auto *button = new QToolButton(&bar);
    button->setText(text);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAccessibleName(name);
    button->setToolTip(name);
    bar.layout()->addWidget(button);
    return button;
}

} // namespace

FindBar::FindBar(HtmlView &pageView, QWidget &parent)
    : QWidget(&parent), view(pageView), field(new QLineEdit(this)), status(new QLabel(this)),
      paintHold(new QTimer(this))
{
    paintHold->setSingleShot(true);
    paintHold->setInterval(answerWaitMs);
    connect(paintHold, &QTimer::timeout, this, &FindBar::ReleasePaint);
    setObjectName(QStringLiteral("FindBar"));
    setAccessibleName(QStringLiteral("Suchen in der Seite"));
    setAutoFillBackground(true);
    QPalette barPalette = palette();
    barPalette.setColor(QPalette::Window, QColor(0xF4, 0xF4, 0xF4));
    setPalette(barPalette);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 3, 3, 3);
    layout->setSpacing(4);
    field->setObjectName(QStringLiteral("FindField"));
    field->setPlaceholderText(QStringLiteral("In der Seite suchen"));
    field->setAccessibleName(QStringLiteral("Suchtext"));
    field->setFixedWidth(fieldWidth);
    layout->addWidget(field);
    status->setObjectName(QStringLiteral("FindStatus"));
    status->setMinimumWidth(statusWidth);
    layout->addWidget(status);
    previousButton =
        AddButton(*this, QStringLiteral("\u25B2"), QStringLiteral("Vorheriger Treffer"));
    nextButton = AddButton(*this, QStringLiteral("\u25BC"), QStringLiteral("Nächster Treffer"));
    closeButton = AddButton(*this, QStringLiteral("\u2715"), QStringLiteral("Schließen"));

    connect(field, &QLineEdit::textEdited, this, GuardedSlot(this, &FindBar::SearchAnew));
    connect(previousButton, &QToolButton::clicked, this, GuardedSlot(this, &FindBar::FindPrevious));
    connect(nextButton, &QToolButton::clicked, this, GuardedSlot(this, &FindBar::FindNext));
    connect(closeButton, &QToolButton::clicked, this, GuardedSlot(this, &FindBar::Close));
    // A new page has no highlights and no count of its own yet.
    connect(&view, &HtmlView::PageShown, this, [this] {
        if (isVisible()) {
            Guarded([this] { SearchAnew(); });
        }
    });
    field->installEventFilter(this);
    view.installEventFilter(this);
    hide();
}

void FindBar::Open()
{
    PlaceInView();
    show();
    raise();
    field->setFocus(Qt::ShortcutFocusReason);
    field->selectAll();
}

void FindBar::Find(const QString &text)
{
    Open();
    field->setText(text);
    SearchAnew();
}

void FindBar::ShowForNextPage(const QString &text)
{
    PlaceInView();
    show();
    raise();
    field->setText(text);
    ForgetAnswers();
}

void FindBar::FindNext()
{
    StepTo({});
}

void FindBar::FindPrevious()
{
    StepTo(QWebEnginePage::FindBackward);
}

void FindBar::StepTo(QWebEnginePage::FindFlags flags)
{
    if (!isVisible() || field->text().isEmpty()) {
        Open();
    }
    if (!field->text().isEmpty()) {
        Search(flags);
    }
}

void FindBar::Close()
{
    ForgetAnswers();
    view.page()->findText(QString());
    hide();
    view.setFocus(Qt::OtherFocusReason);
}

QString FindBar::Text() const
{
    return field->text();
}

QString FindBar::Status() const
{
    return status->text();
}

// The engine goes on from its current match when asked for the same text again, and starts
// over for a new one; after an empty request it starts over whatever the text.
void FindBar::SearchAnew()
{
    view.page()->findText(QString());
    if (field->text().isEmpty()) {
        ForgetAnswers();
        return;
    }
    Search({});
}

void FindBar::Search(QWebEnginePage::FindFlags flags)
{
    HoldPaintUntilAnswered();
    const quint64 request = ++latestRequest;
    view.page()->findText(field->text(), flags,
                          [this, request](const QWebEngineFindTextResult &result) {
                              Guarded([&] { ShowResult(request, result); });
                          });
}

void FindBar::ShowResult(quint64 request, const QWebEngineFindTextResult &result)
{
    if (request != latestRequest) {
        return;
    }
    ReleasePaint();
    status->setText(
        result.numberOfMatches() == 0
            ? QStringLiteral("Nicht gefunden")
            : QStringLiteral("%1 von %2").arg(result.activeMatch()).arg(result.numberOfMatches()));
    emit ResultShown(result.activeMatch(), result.numberOfMatches());
}

bool FindBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &view) {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Move) {
            PlaceInView();
        }
    } else if (const auto *key = dynamic_cast<const QKeyEvent *>(event);
               watched == field && key != nullptr && event->type() == QEvent::KeyPress) {
        if (key->key() == Qt::Key_Escape) {
            Guarded([this] { Close(); });
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            Guarded([this, key] {
                key->modifiers().testFlag(Qt::ShiftModifier) ? FindPrevious() : FindNext();
            });
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Answers still to come are not shown, and the bar says nothing until the next search.
void FindBar::ForgetAnswers()
{
    ++latestRequest;
    ReleasePaint();
    status->clear();
}

// What was typed is painted together with the engine's count. Every repaint of a widget over
// the page makes the window compose the page anew; one between a request and its answer
// delays the answer by as much.
void FindBar::HoldPaintUntilAnswered()
{
    setUpdatesEnabled(false);
    paintHold->start();
}

void FindBar::ReleasePaint()
{
    paintHold->stop();
    setUpdatesEnabled(true);
}

// Where the view is narrower than the bar, the field narrows first, then the status, and the bar
// keeps inside the view.
void FindBar::PlaceInView()
{
    field->setFixedWidth(fieldWidth);
    status->setMinimumWidth(statusWidth);
    const int room = std::max(0, view.width() - rightMargin);
    int excess = sizeHint().width() - room;
    if (excess > 0) {
        const int fieldShrink = std::min(excess, fieldWidth - narrowestField);
        field->setFixedWidth(fieldWidth - fieldShrink);
        excess -= fieldShrink;
        status->setMinimumWidth(std::max(0, statusWidth - excess));
    }
    resize(std::min(sizeHint().width(), room), sizeHint().height());
    const QPoint viewTopRight = view.mapTo(parentWidget(), QPoint(view.width(), 0));
    move(viewTopRight.x() - width() - rightMargin, viewTopRight.y());
}
