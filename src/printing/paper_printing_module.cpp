#include "printing/paper_printing.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QPageLayout>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>

#include <type_traits>

using namespace vajh::PaperPrinting;

namespace {

// The clerk chose to print into a PDF file. The printer's own PDF output reports success for a file
// the disk had no room for and leaves it cut short in place of the old one; so the pages are made
// in memory and the file is put in place only when all of it was written.
int printIntoPdfFile(const QPrinter &printer, const QPageLayout &layout, PaintPages paint, void *context)
{
    QBuffer document;
    document.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&document);
        writer.setResolution(printer.resolution());
        writer.setCreator(QStringLiteral("vajh"));
        writer.setPageLayout(layout);
        if (!paint(context, writer))
            return Failed;
    }
    const QByteArray bytes = document.data();
    QSaveFile file(printer.outputFileName());
    // Without commit() the side file is removed and the old file stays.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush()
        || file.error() != QFileDevice::NoError || file.size() != bytes.size())
        return Failed;
    return file.commit() ? Printed : Failed;
}

} // namespace

extern "C" Q_DECL_EXPORT int vajhPrintOnPaper(QWidget *parent, const QPageLayout &layout, PaintPages paint, void *context)
{
    QPrinter printer(QPrinter::HighResolution); // the default printer, unless the clerk picks another
    QPrintDialog dialog(&printer, parent);
    // Its "..." button opens Qt's file dialog, which opens and closes every file of the folder it
    // lists to guess its type: in the store's folder that drops the engine's locks on the store.
    // The file to print into is typed instead.
    if (auto *browse = dialog.findChild<QAbstractButton *>(QStringLiteral("fileBrowser")))
        browse->hide();
    if (dialog.exec() != QDialog::Accepted)
        return Cancelled;
    printer.setFullPage(true);
    printer.setPageLayout(layout);
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        return printIntoPdfFile(printer, layout, paint, context);
    return paint(context, printer) ? Printed : Failed;
}

// The function's type is the one the program expects.
static_assert(std::is_same_v<decltype(&vajhPrintOnPaper), PrintFunction>);
