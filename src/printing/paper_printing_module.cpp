#include "printing/paper_printing.h"

#include "printing/kind_only_icons.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPageLayout>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QTemporaryDir>

#include <type_traits>

using namespace vajh::PaperPrinting;

namespace {

// What the print dialog's "..." button opens in place of Qt's: the same file dialog, but it lists no
// folder before its icons come from KindOnlyIcons (it starts on an empty folder of its own).
void browseForOutputFile(QWidget *parent, QLineEdit *fileNameBox)
{
    vajh::KindOnlyIcons icons;
    const QTemporaryDir nothing;
    QFileDialog files(parent, QCoreApplication::translate("QPrintDialog", "Print To File ..."), nothing.path());
    files.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontUseCustomDirectoryIcons
                     | QFileDialog::DontConfirmOverwrite);
    files.setIconProvider(&icons);
    files.setAcceptMode(QFileDialog::AcceptSave);
    const QFileInfo current(fileNameBox->text());
    files.setDirectory(current.absolutePath());
    files.selectFile(current.fileName());
    if (files.exec() == QDialog::Accepted && !files.selectedFiles().isEmpty())
        fileNameBox->setText(QDir::toNativeSeparators(files.selectedFiles().constFirst()));
}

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
    auto *browse = dialog.findChild<QAbstractButton *>(QStringLiteral("fileBrowser"));
    auto *fileNameBox = dialog.findChild<QLineEdit *>(QStringLiteral("filename"));
    if (browse && fileNameBox) {
        QObject::disconnect(browse, nullptr, nullptr, nullptr);
        QObject::connect(browse, &QAbstractButton::clicked, &dialog, [&dialog, fileNameBox] {
            browseForOutputFile(&dialog, fileNameBox);
        });
    }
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
