#include "PagePrinter.h"

#include "LastResort.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QWebEngineView>

PagePrinter::PagePrinter(QWebEngineView &pageView) : QObject(&pageView), view(pageView)
{
    connect(&view, &QWebEngineView::printFinished, this,
            [this](bool success) { Guarded([this, success] { Finish(success); }); });
    connect(&view, &QWebEngineView::pdfPrintingFinished, this,
            [this](const QString & /*file*/, bool success) {
                Guarded([this, success] { Finish(success); });
            });
}

PagePrinter::~PagePrinter() = default;

void PagePrinter::AskAndPrint(QWidget *dialogParent)
{
    if (IsPrinting()) {
        return;
    }
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrintDialog dialog(printer.get(), dialogParent);
    if (dialog.exec() == QDialog::Accepted) {
        Print(std::move(printer));
    }
}

// Printed to a QPrinter, the engine paints each sheet as a picture; into a PDF file it writes
// the PDF itself, which keeps the text as text, to be searched and copied.
bool PagePrinter::Print(std::unique_ptr<QPrinter> printer)
{
    if (IsPrinting()) {
        return false;
    }
    printing = std::move(printer);
    if (printing->outputFormat() == QPrinter::PdfFormat && !printing->outputFileName().isEmpty()) {
        view.printToPdf(printing->outputFileName(), printing->pageLayout(), printing->pageRanges());
    } else {
        view.print(printing.get());
    }
    return true;
}

void PagePrinter::Finish(bool success)
{
    printing.reset();
    emit Finished(success);
}
