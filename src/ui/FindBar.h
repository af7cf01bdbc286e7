#pragma once

#include <QWebEnginePage>
#include <QWidget>

class QLabel;
class QTimer;
class QLineEdit;
class QToolButton;
class QWebEngineFindTextResult;
class HtmlView;

// The slim bar that finds text in the shown page, laid over the view's top right corner. It
// finds as the user types, letter case ignored, highlights every match, says which match of how
// many is the current one, and steps through them both ways, wrapping at either end. A new page
// is searched for the same text while the bar is open. The engine finds text that the page
// forbids to select as well.
class FindBar : public QWidget
{
    Q_OBJECT

public:
    // Lies over view, hidden until opened. Its parent holds the view: inside the view, the bar
    // would be hidden from assistive technology, which sees only the page there.
    FindBar(HtmlView &view, QWidget &parent);

    // Shows the bar with the focus in its field, its text selected.
    void Open();
    // Opens the bar with text and finds its first match.
    void Find(const QString &text);
    // Shows the bar with text for the page about to load, which is searched once it has
    // loaded; the focus stays where it is, as for a word that the user searched elsewhere.
    // Searching the page that is being replaced would race with the new one's search.
    void ShowForNextPage(const QString &text);
    // Go to the next or the previous match; with nothing to find, they open the bar.
    void FindNext();
    void FindPrevious();
    // Hides the bar, removes the highlights and gives the focus back to the page.
    void Close();

    QString Text() const;
    // What the bar says: "3 von 12", "Nicht gefunden", or nothing while the field is empty.
    QString Status() const;

signals:
    // The engine's answer to the latest search has been shown; activeMatch counts from 1, and
    // both are 0 when nothing was found.
    void ResultShown(int activeMatch, int numberOfMatches);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Search(QWebEnginePage::FindFlags flags);
    void SearchAnew();
    void StepTo(QWebEnginePage::FindFlags flags);
    void ShowResult(quint64 request, const QWebEngineFindTextResult &result);
    void ForgetAnswers();
    void HoldPaintUntilAnswered();
    void ReleasePaint();
    void PlaceInView();

    HtmlView &view;
    QLineEdit *field;
    QLabel *status;
    QToolButton *previousButton;
    QToolButton *nextButton;
    QToolButton *closeButton;
    // Answers to searches that a later one replaced are not shown.
    quint64 latestRequest = 0;
    // Ends holding back the bar's painting when an answer is lost.
    QTimer *paintHold;
};
