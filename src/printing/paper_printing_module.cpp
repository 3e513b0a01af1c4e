#include "printing/paper_printing.h"

#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>

#include <type_traits>

using namespace vajh::PaperPrinting;

extern "C" Q_DECL_EXPORT int vajhPrintOnPaper(QWidget *parent, const QPageLayout &layout, PaintPages paint, void *context)
{
    QPrinter printer(QPrinter::HighResolution); // the default printer, unless the clerk picks another
    QPrintDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted)
        return Cancelled;
    printer.setFullPage(true);
    printer.setPageLayout(layout);
    return paint(context, printer) ? Printed : Failed;
}

// The function's type is the one the program expects.
static_assert(std::is_same_v<decltype(&vajhPrintOnPaper), PrintFunction>);
