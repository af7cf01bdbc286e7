#pragma once

#include <QObject>
#include <memory>

class QPrinter;
class QWebEngineView;
class QWidget;

// Prints the page the view shows, laid out as the engine lays it out for paper.
class PagePrinter : public QObject
{
    Q_OBJECT

public:
    explicit PagePrinter(QWebEngineView &view);
    ~PagePrinter() override;

    PagePrinter(const PagePrinter &) = delete;
    PagePrinter &operator=(const PagePrinter &) = delete;
    PagePrinter(PagePrinter &&) = delete;
    PagePrinter &operator=(PagePrinter &&) = delete;

    // Asks with the platform's print dialog where and how to print, then prints.
    void AskAndPrint(QWidget *dialogParent);
    // Prints to printer, which stays alive until Finished; false while an earlier print runs.
    bool Print(std::unique_ptr<QPrinter> printer);
    bool IsPrinting() const { return printing != nullptr; }

signals:
    void Finished(bool success);

private:
    void Finish(bool success);

    QWebEngineView &view;
    std::unique_ptr<QPrinter> printing;
};
