/*
 * Checks that every writer of files, whether a vajh-tool verb run as a child process or an
 * in-process window flow, fails cleanly when the disk is full. A 1 MiB tmpfs is mounted, given a
 * store and some older files, and then filled to its last byte. Each data row runs one writer
 * against it and expects a Persian message to the clerk, plus a non-zero exit code for the tool.
 * The SHA-256 digests of every file on the full disk are then compared before and after. The only
 * new files allowed are the database engine's side files.
 */
#include "data/services/clerk_text.h"
#include "data/store/connection.h"
#include "data/store/dataset.h"
#include "printing/paper_printing.h"
#include "reports/report_documents.h"
#include "reports/report_layout.h"
#include "reports/report_painter.h"
#include "reports/report_template.h"
#include "support/widget_lookup.h"
#include "support/window_fixture.h"
#include "transfer/transfer_cipher.h"
#include "ui/absorption/absorption_register.h"
#include "ui/absorption/absorption_report_options.h"
#include "ui/reports/printing_module.h"
#include "ui/reports/report_preview.h"
#include "ui/requests/fund_request_editor.h"
#include "ui/transfer/export_panel.h"

#include <QComboBox>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPagedPaintDevice>
#include <QPrintDialog>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>

#include <memory>

#include <unistd.h>

using namespace vajh;

namespace {

const QStringList kNow{QStringLiteral("VAJH_NOW=2026-12-12T14:35:07")};

enum class Writer {
    Tool,              // a verb of vajh-tool
    AbsorptionExport,  // the absorption register's export panel
    RequestExport,     // the request editor's export panel
    PreviewPdf,        // the PDF copy a report window writes when it shows a document
    PrintIntoPdf,      // the print dialog's "print to file"
};

// Where a verb runs: in a folder with a filled store on an ordinary disk, or in the store folder on
// the full disk.
enum class Folder { Ordinary, FullStore, Full };

struct ToolRun
{
    int exitCode = -1;
    QString err;
};

ToolRun runTool(const QString &folder, const QStringList &args)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("VAJH_NOW", "2026-12-12T14:35:07");
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(VAJH_TOOL), args);
    // On a two-minute timeout the default ToolRun comes back, so an exit code of -1 marks a tool
    // that hung or never started.
    if (!process.waitForFinished(120000))
        return {};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardError())};
}

// Every file under `folder` but the filler, with its digest.
QMap<QString, QByteArray> filesUnder(const QString &folder)
{
    QMap<QString, QByteArray> files;
    // Hidden and system files are included and subfolders are walked, so a stray temporary or dot
    // file left behind also shows up as a difference.
    for (QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories); it.hasNext();) {
        const QString path = it.next();
        const QString name = QDir(folder).relativeFilePath(path);
        // The filler is the test's own file that keeps the disk full, so it is left out of the
        // comparison.
        if (name == QLatin1String("filler"))
            continue;
        QFile file(path);
        // A file that cannot be opened still keeps its name in the map, under a fixed marker
        // instead of a digest.
        files.insert(name, file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                                                         : QByteArray("unreadable"));
    }
    return files;
}

bool hasPersian(const QString &text)
{
    // Persian letters are in Unicode's Arabic script, so a single such character counts as the
    // clerk having been told in Persian.
    return std::any_of(text.cbegin(), text.cend(), [](QChar ch) { return ch.script() == QChar::Script_Arabic; });
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // QVERIFY and QCOMPARE return only from this helper; the failure is still recorded for the
    // test function that called it.
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

} // namespace

Q_DECLARE_METATYPE(Writer)
Q_DECLARE_METATYPE(Folder)

// On a full disk every file the program or the tool writes is either whole or not written: the
// clerk is told in Persian (the tool exits non-zero) and every file that was there before stays as
// it was, the plain text of an export and the settings included.
class FullDiskTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_mountPoint;
    // Set in initTestCase to the temporary directory's path, where the tmpfs is then mounted.
    QString m_full;        // a small file system mounted for the test, filled to the last byte
    QTemporaryDir m_store; // an ordinary folder whose store the verbs read
    bool m_mounted = false;

    QString full(const QString &name) const { return QDir(m_full).filePath(name); }

    // Fills the file system until not one more byte fits.
    void fill()
    {
        QFile filler(full("filler"));
        QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        // Chunk sizes go down so the last free bytes are used too: writes of 65536 bytes repeat
        // until one comes up short, then 4096, 512 and finally single bytes. The file is
        // unbuffered, so every short write is seen at once.
        for (const qsizetype chunk : {qsizetype(65536), qsizetype(4096), qsizetype(512), qsizetype(1)}) {
            const QByteArray bytes(chunk, 'f');
            while (filler.write(bytes) == chunk) {
            }
        }
        filler.close();
        QFile probe(full("probe"));
        QVERIFY(probe.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        // Proof that the disk is full: not even one byte can be written to a new file. The probe
        // is removed so that it is not part of any snapshot.
        QVERIFY(probe.write("x", 1) != 1);
        probe.close();
        QVERIFY(probe.remove());
    }

    void windowWrites(Writer writer, const QString &target, QString *told)
    {
        test::WindowFixture fx;
        fx.context.signIn({.agencyCode = "1234", .fiscalYear = 1395});
        fx.store.insert("masolin", {{"sal", 1395}, {"sh_hesab", "111"}, {"name_bank", "ملت"}, {"shobe", "یک"}});
        fx.store.insert("list_tarh", {{"cod_tarh", "10"}, {"onvan_tarh", "پل"}, {"Cod_manb", 7}, {"onvan_manb", "عمرانی"},
                                      {"atbar", 100}, {"takhsis", 50}, {"jazb", 10}});
        fx.store.insert("darkhast_vajh_1395", {{"sh_darkhast", 1}, {"Cod_manb", 7}, {"onvan_manb", "عمرانی"}, {"tarikh", "95/01/15"},
                                               {"cod_tarh", "10"}, {"onvan_tarh", "پل"}, {"mablagh_darkhasti", 250}});
        switch (writer) {
        case Writer::AbsorptionExport: {
            AbsorptionReportOptions options(fx.context);
            fx.context.addWindow(&options);
            AbsorptionRegister window(fx.context);
            window.showModal();
            test::child<QPushButton>(&window, "RzBitBtn4")->click();
            auto *panel = test::child<ExportPanel>(&window, "Panel3");
            test::child<QLineEdit>(panel, "Edit1")->setText(target);
            test::child<QPushButton>(panel, "RzBitBtn5")->click();
            *told = fx.messages.lastText();
            break;
        }
        case Writer::RequestExport: {
            FundRequestEditor editor(fx.context);
            editor.showModal();
            auto *number = test::child<QLineEdit>(&editor, "Edit1");
            number->setText("1");
            // Return in the number box loads request 1, and the check below makes sure its line is
            // there before the export is asked for.
            QTest::keyClick(number, Qt::Key_Return);
            QCOMPARE(editor.lines()->recordCount(), 1);
            test::child<QPushButton>(&editor, "RzBitBtn3")->click();
            auto *panel = test::child<ExportPanel>(&editor, "Panel4");
            test::child<QLineEdit>(panel, "Edit8")->setText(target);
            test::child<QPushButton>(panel, "RzBitBtn11")->click();
            *told = fx.messages.lastText();
            break;
        }
        case Writer::PreviewPdf: {
            const ReportData data = ReportDocuments::sourcesList(ReportDocuments::storeSources(), "عنوان", "1405/09/21");
            // The callback runs while the preview window exists, so it can read the status text
            // the window shows after its PDF write failed.
            ReportPreview::runDocument(ReportDocuments::kSources, data, target, nullptr, [told](ReportPreview &preview) {
                *told = test::child<QLabel>(&preview, "StatusLabel")->text();
            });
            break;
        }
        case Writer::PrintIntoPdf: {
            QString error;
            const PaperPrinting::PrintFunction print = PrintingModule::find({QStringLiteral(VAJH_MODULE_FOLDER)}, &error);
            QVERIFY2(print, qPrintable(error));
            // Armed before print() is called, because the print dialog is modal: the zero-delay
            // timer only fires inside the dialog's own event loop.
            answerPrintDialog(target);
            const PreparedReport report = ReportLayout::prepare(ReportTemplate::load(ReportDocuments::kSources),
                                                                ReportDocuments::sourcesList(ReportDocuments::storeSources(), "عنوان", "1405/09/21"));
            // A lambda with no capture, so it converts to the plain function pointer that print()
            // takes; the report reaches it through the void pointer.
            auto paint = [](void *context, QPagedPaintDevice &device) {
                const auto &pages = *static_cast<const PreparedReport *>(context);
                device.setPageLayout(ReportPainter::pageLayout(pages));
                return ReportPainter::paintAll(pages, device);
            };
            const int outcome = print(nullptr, ReportPainter::pageLayout(report), paint, const_cast<PreparedReport *>(&report));
            // The preview tells the clerk this in Persian ("چاپ انجام نشد").
            *told = outcome == PaperPrinting::Failed ? QStringLiteral("چاپ انجام نشد") : QStringLiteral("printed");
            break;
        }
        case Writer::Tool:
            // Tool rows are run by the test function itself through runTool.
            break;
        }
    }

    // Chooses "print to file" with `target` in the print dialog, confirms the old file's replacement
    // when the dialog asks, and prints.
    void answerPrintDialog(const QString &target)
    {
        QTimer::singleShot(0, this, [this, target] {
            auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            auto *printers = dialog->findChild<QComboBox *>("printers");
            QVERIFY(printers);
            // The last printer entry is taken to be printing into a PDF file.
            printers->setCurrentIndex(printers->count() - 1); // "Print to File (PDF)" comes last
            auto *name = dialog->findChild<QLineEdit *>("filename");
            QVERIFY(name);
            name->setText(target);
            // Queued before accept() so it runs in the next event loop. If a replacement question
            // is open by then, its Yes is clicked; otherwise nothing happens.
            QTimer::singleShot(0, this, [] {
                // The dialog asks before it lets a file be replaced.
                if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
                    box->button(QMessageBox::Yes)->click();
            });
            dialog->accept();
        });
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Mounting needs root, so the whole test case is skipped for other users.
        if (::geteuid() != 0)
            QSKIP("mounting a small file system needs root here; run the suite as root to check full disks");
        m_full = m_mountPoint.path();
        // mode=0777 lets both the tool and the test process write to the mount. A failed mount
        // skips the test instead of failing it.
        if (QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=1m,mode=0777", "tmpfs", m_full}) != 0)
            QSKIP("this machine does not let the test mount a small file system (tmpfs)");
        // Only a mount that succeeded is unmounted in cleanupTestCase.
        m_mounted = true;

        // A store with rows on an ordinary disk for the verbs that read one, and a transfer file to decrypt.
        QCOMPARE(runTool(m_store.path(), {"demo"}).exitCode, 0);
        writeFile(m_store.filePath("t.tx"), QByteArray(20000, 'p'));
        QCOMPARE(runTool(m_store.path(), {"encrypt", "t.txt"}).exitCode, 0);

        // What was on the full disk before: every row checks it stays as it is.
        QVERIFY(QDir(m_full).mkpath("s"));
        // The store on the full disk lives in the subfolder s, where the FullStore rows run.
        // Agency 2143 is the one the export verbs ask for.
        QCOMPARE(runTool(full("s"), {"init"}).exitCode, 0);
        QCOMPARE(runTool(full("s"), {"agency", "2143", "یزد"}).exitCode, 0);
        // Each older file is a target of some row: x_jazb.txt for encrypt, plain.out for decrypt,
        // old.pdf for render and both PDF windows, pictures/TForm2.png for snapshot.
        writeFile(full("s/vajh.ini"), "[programs]\nsender=/opt/sender\n");
        writeFile(full("old.pdf"), "%PDF an older document");
        writeFile(full("x_jazb.txt"), "an older transfer file");
        writeFile(full("x_jazb.tx"), QByteArray(20000, 't'));
        writeFile(full("plain.out"), "older plain bytes");
        QVERIFY(QDir(m_full).mkpath("pictures"));
        writeFile(full("pictures/TForm2.png"), "an older picture");
        QVERIFY(QDir(m_full).mkpath("exports"));
        // Filling comes last, so every file above is already in each row's before snapshot.
        fill();
    }

    void cleanupTestCase()
    {
        if (m_mounted)
            QProcess::execute("umount", {"-l", m_full});
    }

    void everyWrittenFileIsWholeOrNotWritten_data()
    {
        QTest::addColumn<Writer>("writer");
        QTest::addColumn<Folder>("folder");
        // STORE likewise stands for the ordinary store's folder.
        QTest::addColumn<QStringList>("args"); // the verb's, with FULL for the full disk's folder
        using enum Writer;
        using enum Folder;
        const QStringList none;
        // Ordinary rows read the filled store on the ordinary disk and write onto the full disk.
        // FullStore rows run in the full disk's store folder, and Full rows run in the mount's
        // root.
        QTest::newRow("encrypt") << Tool << Ordinary << QStringList{"encrypt", "FULL/x_jazb.txt"};
        QTest::newRow("decrypt") << Tool << Ordinary << QStringList{"decrypt", "t.txt", "FULL/plain.out"};
        QTest::newRow("export-request") << Tool << Ordinary << QStringList{"export-request", "FULL/exports", "--agency", "2143", "--number", "1"};
        QTest::newRow("export-absorption") << Tool << Ordinary << QStringList{"export-absorption", "FULL/exports", "--agency", "2143"};
        QTest::newRow("render") << Tool << Ordinary << QStringList{"render", "projects", "--out", "FULL/old.pdf"};
        QTest::newRow("snapshot") << Tool << Ordinary << QStringList{"snapshot", "FULL/pictures"};
        QTest::newRow("backup") << Tool << Ordinary << QStringList{"backup", "FULL/copy.db"};
        QTest::newRow("copy-store") << Tool << Ordinary << QStringList{"copy-store", "--to", "sqlite", "--file", "FULL/copy.db"};
        QTest::newRow("set-access-code") << Tool << FullStore << QStringList{"set-access-code", "7391"};
        QTest::newRow("agency") << Tool << FullStore << QStringList{"agency", "55", "کرمان"};
        QTest::newRow("add-year") << Tool << FullStore << QStringList{"add-year", "1410"};
        QTest::newRow("backup beside the store") << Tool << FullStore << QStringList{"backup"};
        QTest::newRow("restore") << Tool << FullStore << QStringList{"restore", "STORE/kelbor.db"};
        QTest::newRow("init") << Tool << Full << QStringList{"init"};
        QTest::newRow("demo") << Tool << Full << QStringList{"demo"};
        // For window rows the args hold a single entry: the file the window is to write.
        QTest::newRow("absorption register's export") << AbsorptionExport << Full << QStringList{"FULL/exports/1234_jazb.txt"};
        QTest::newRow("request editor's export") << RequestExport << Full << QStringList{"FULL/exports/1234_sh_1_darkhast.txt"};
        QTest::newRow("a report window's PDF") << PreviewPdf << Full << QStringList{"FULL/old.pdf"};
        QTest::newRow("print into a PDF file") << PrintIntoPdf << Full << QStringList{"FULL/old.pdf"};
    }

    void everyWrittenFileIsWholeOrNotWritten()
    {
        QFETCH(Writer, writer);
        QFETCH(Folder, folder);
        QFETCH(QStringList, args);
        // The patterns are anchored, so only a leading placeholder is replaced; for example
        // "FULL/old.pdf" becomes the mount's path followed by "/old.pdf".
        args.replaceInStrings(QRegularExpression("^FULL"), m_full).replaceInStrings(QRegularExpression("^STORE"), m_store.path());
        const QMap<QString, QByteArray> before = filesUnder(m_full);

        QString told;
        if (writer == Writer::Tool) {
            // Ordinary maps to the ordinary store folder, FullStore to the full disk's s folder,
            // and Full to the mount's root.
            const QString workFolder = folder == Folder::Ordinary ? m_store.path() : folder == Folder::FullStore ? full("s") : m_full;
            const ToolRun run = runTool(workFolder, args);
            // Exit code 0 means the write was reported as done, and -1 means a timeout; either one
            // fails the row, with the code and stderr shown.
            QVERIFY2(run.exitCode != 0 && run.exitCode != -1, qPrintable(QString::number(run.exitCode) + ": " + run.err));
            told = run.err;
        } else {
            windowWrites(writer, args.constFirst(), &told);
        }
        QVERIFY2(hasPersian(told), qPrintable(told));

        // Every file is as it was; nothing new but what the engine keeps beside a store while it has it open.
        QMap<QString, QByteArray> after = filesUnder(m_full);
        for (auto it = after.begin(); it != after.end();) {
            // Only names that were absent before and end in -wal, -shm or -journal are dropped. A
            // side file that already existed still has to keep its digest.
            const bool engineSideFile = !before.contains(it.key())
                && (it.key().endsWith("-wal") || it.key().endsWith("-shm") || it.key().endsWith("-journal"));
            it = engineSideFile ? after.erase(it) : std::next(it);
        }
        // Comparing the names first makes a file that appeared or vanished show up as such, before
        // the digests are compared.
        QCOMPARE(after.keys(), before.keys());
        QCOMPARE(after, before);
    }
};

QTEST_MAIN(FullDiskTest)
#include "full_disk_test.moc"
