#include "ui/reports/printing_module.h"
#include "ui/reports/report_preview.h"

#include <QApplication>
#include <QLabel>
#include <QPageLayout>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace vajh;

// Printing on paper lives in a module the preview loads when the clerk first prints.
class PrintingModuleTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theModuleIsFoundAndAsksForAPrinter()
    {
        QString error;
        const PaperPrinting::PrintFunction print = PrintingModule::find({QStringLiteral(VAJH_MODULE_FOLDER)}, &error);
        QVERIFY2(print, qPrintable(error));
        // The clerk closes the printer dialog: nothing is painted.
        QTimer::singleShot(0, [] {
            QTRY_VERIFY(QApplication::activeModalWidget());
            QApplication::activeModalWidget()->close();
        });
        bool painted = false;
        auto paint = [](void *context, QPagedPaintDevice &) { return *static_cast<bool *>(context) = true; };
        QCOMPARE(print(nullptr, QPageLayout(), paint, &painted), int(PaperPrinting::Cancelled));
        QVERIFY(!painted);
    }

    void aMissingModuleIsNamed()
    {
        QTemporaryDir empty;
        QString error;
        QVERIFY(!PrintingModule::find({empty.path()}, &error));
        QVERIFY2(error.contains(empty.path()), qPrintable(error));
    }

    // Where the program has no module beside it, the print button says so in the status line.
    void thePreviewSaysWhenPrintingIsMissing()
    {
        ReportPreview preview(PreparedReport(), ReportPreview::Print);
        preview.findChild<QPushButton *>(QStringLiteral("PrintButton"))->click();
        const QString status = preview.findChild<QLabel *>(QStringLiteral("StatusLabel"))->text();
        QVERIFY2(status.startsWith(QStringLiteral("چاپ انجام نشد: ماژول چاپ پیدا نشد")), qPrintable(status));
    }
};

QTEST_MAIN(PrintingModuleTest)
#include "printing_module_test.moc"
