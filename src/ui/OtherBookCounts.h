#pragma once

#include "BookRepository.h"
#include "GlobalModule.h"

#include <QWidget>
#include <optional>
#include <vector>

// How many entries the latest search finds in each of the other books, written on the band as
// "Rezepturen 12 · Akupunktur 3" and cut short with an ellipsis where the band leaves too little
// room; a book whose count is clicked is reported, so that the window shows it with the search.
// Books without an entry are left out; with none at all nothing shows.
class OtherBookCounts : public QWidget
{
    Q_OBJECT

public:
    explicit OtherBookCounts(QWidget *parent = nullptr);

    // found in the order of BookTable; shown's own count is not written.
    void Show(const BookRepository::Counts &found, GlobalModule::Book shown);
    void Clear();
    // "1 Eintrag", "12 Einträge": how the window says a count in words.
    static QString EntriesText(std::size_t count);
    // What the widget writes when it has room enough.
    QString Text() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void BookChosen(GlobalModule::Book book);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    struct Count
    {
        GlobalModule::Book book;
        QString text;
        // Where it was drawn last, empty when there was no room left for it.
        int left = 0;
        int right = 0;
    };

    // Lays the counts out in the widget's width, eliding the first that does not fit.
    void LayOut();
    std::optional<std::size_t> CountAt(int x) const;
    void SetHovered(std::optional<std::size_t> count);

    std::vector<Count> counts;
    std::optional<std::size_t> hovered;
};
