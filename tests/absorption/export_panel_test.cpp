/*
 * Tests the export panel and its folder chooser without the rest of the program. Each test gets a
 * fresh context signed in as agency 1234 and a panel hosted in a widget, and the working folder is
 * switched to a temporary folder. The chooser is driven by answers queued in the test context's
 * messages, and the folders it opened on are read back from the same place. Most tests stub the
 * export step so that it only records the path. One test runs the real request export and reads
 * the written file back. The last two drive the real modal chooser.
 */
#include "data/services/persian_date.h"
#include "data/store/dataset.h"
#include "data/store/store_schema.h"
#include "support/test_context.h"
#include "support/test_store.h"
#include "support/transfer_read_back.h"
#include "support/widget_lookup.h"
#include "transfer/transfer_export.h"
#include "ui/dialog_messages.h"
#include "ui/folder_chooser.h"
#include "ui/transfer/export_panel.h"

#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QLabel>
#include <QTreeView>
#include <QScopeGuard>
#include <QTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <memory>

using namespace vajh;

namespace {

const QString kNotMade = QStringLiteral("فايل ساخته نشد:");

} // namespace

// The export panel on its own: the name the folder button builds, the chooser's folder remembered
// for the run, accept handing the box's text to the export, and the targets refused before anything
// is written.
class ExportPanelTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TestContext> m_ctx;
    // Owns the panel as its Qt parent, so resetting or replacing the host also deletes the panel;
    // m_panel is only a view of it.
    std::unique_ptr<QWidget> m_host;
    ExportPanel *m_panel = nullptr;
    QStringList m_exported; // paths the accept step was given
    // Created once for the whole test object, so every test shares it; init makes it the current
    // folder, which is where the chooser starts.
    QTemporaryDir m_work;   // the working folder

    // Replaces any earlier host, and the earlier panel with it; the export step always returns
    // true and writes nothing, so accept succeeds with only the path recorded.
    void makePanel(ExportPanel::Description description)
    {
        m_host = std::make_unique<QWidget>();
        m_host->resize(600, 400);
        m_panel = new ExportPanel(m_ctx->context, std::move(description),
                                  [this](const QString &path) {
                                      m_exported.append(path);
                                      return true;
                                  },
                                  m_host.get());
        m_host->show();
    }
    // The panel's widgets, by the names its description gives them.
    QToolButton *folderButton() const { return test::child<QToolButton>(m_panel, m_panel->description().folderButton); }
    QLineEdit *fileNameBox() const { return test::child<QLineEdit>(m_panel, m_panel->description().fileNameBox); }
    QPushButton *acceptButton() const { return test::child<QPushButton>(m_panel, m_panel->description().acceptButton); }
    QPushButton *closeButton() const { return test::child<QPushButton>(m_panel, m_panel->description().closeButton); }
    // The Persian date with its slashes turned into underscores, the form it takes inside a built
    // file name.
    QString today() const { return PersianDate::printNormal(m_ctx->clock.now().date()).replace('/', '_'); }

private Q_SLOTS:
    // The agency code 1234 signed in here is the prefix of every name the folder button builds.
    void init()
    {
        m_ctx = std::make_unique<test::TestContext>();
        m_ctx->context.signIn({.agencyCode = QStringLiteral("1234")});
        m_exported.clear();
        QDir::setCurrent(m_work.path());
        makePanel(ExportPanel::absorption());
    }
    // The host goes first, so the panel is destroyed while the context it was built with still
    // exists.
    void cleanup()
    {
        m_host.reset();
        m_ctx.reset();
    }

    void namesAndCaptions()
    {
        QCOMPARE(m_panel->objectName(), QString("Panel3"));
        QCOMPARE(m_panel->size(), QSize(305, 183));
        QVERIFY(m_panel->isHidden());
        QVERIFY(m_panel->findChild<QToolButton *>("BitBtn1"));
        auto *fileNameBox = m_panel->findChild<QLineEdit *>("Edit1");
        QVERIFY(fileNameBox);
        QCOMPARE(m_panel->findChild<QPushButton *>("RzBitBtn5")->text(), QString("قبول"));
        QCOMPARE(m_panel->findChild<QPushButton *>("RzBitBtn8")->text(), QString("خروج"));
        QCOMPARE(fileNameBox->width(), 188);
        QCOMPARE(fileNameBox->layoutDirection(), Qt::LeftToRight);

        // The request description is checked as a plain value, without building a panel from it.
        const ExportPanel::Description request = ExportPanel::request();
        QCOMPARE(request.name, QString("Panel4"));
        QCOMPARE(request.title, QString("تولید فایل درخواست وجه"));
        QCOMPARE(request.chooserTitle, QString("مسير فايل درخواست وجه را انتخاب كنيد"));
    }

    // Cancelled at its first use, the chooser leaves the working folder, which the name is built on.
    void chooserCancelledAtFirstUse()
    {
        // No folder answer is queued, so the chooser counts as cancelled; folderStarts records the
        // folder it opened on, here the working folder in native form.
        m_panel->showOver(m_host.get());
        folderButton()->click();
        QCOMPARE(m_ctx->messages.folderStarts, QStringList{QDir::toNativeSeparators(m_work.path())});
        QCOMPARE(m_ctx->messages.lastText(),
                 QString("مسير فايل جذب را انتخاب كنيد\nپوشه مورد نظر را جهت ساخت فایل انتخاب كرده و بر روي اوكي كليك كنيد ."));
        QCOMPARE(fileNameBox()->text(),
                 QDir::toNativeSeparators(m_work.path()) + "/1234_" + today() + "_Time1435_jazb.txt");
    }

    // The chosen folder is remembered for the next press; when it has gone, the working folder again.
    void folderRememberedForTheRun()
    {
        QTemporaryDir chosen;
        // The single queued answer is used by the first press; later presses find no answer left
        // and count as cancelled.
        m_ctx->messages.folderAnswers = {chosen.path()};
        folderButton()->click();
        QCOMPARE(m_panel->currentFolder(), chosen.path());
        m_ctx->clock.setFixed(QDateTime(QDate(2026, 12, 12), QTime(9, 5, 7)));
        // The cancelled press still opens on the remembered folder and rebuilds the name with the
        // new clock, so 9:05:07 gives "Time0905", with hours and minutes zero-padded and seconds
        // dropped.
        folderButton()->click(); // cancelled
        QCOMPARE(m_ctx->messages.folderStarts.last(), chosen.path());
        QCOMPARE(fileNameBox()->text(), chosen.path() + "/1234_" + today() + "_Time0905_jazb.txt");

        // Once the remembered folder is gone, the next press falls back to the working folder.
        QVERIFY(QDir(chosen.path()).removeRecursively());
        folderButton()->click();
        QCOMPARE(m_ctx->messages.folderStarts.last(), QDir::toNativeSeparators(m_work.path()));
        QVERIFY(fileNameBox()->text().startsWith(QDir::toNativeSeparators(m_work.path()) + "/1234_"));
    }

    // A request file carries the request number read when the button is pressed.
    void requestFileName()
    {
        // Replacing the host here deletes the absorption panel made in init together with it.
        makePanel(ExportPanel::request());
        QString number = QStringLiteral("17");
        // The lambda captures number by reference, so the name uses its value at the moment of
        // pressing; once it is cleared the name holds "sh__", an empty number between two
        // underscores.
        m_panel->setRequestNumber([&] { return number; });
        // With the root folder chosen, the name is "/1234_…" and not "//1234_…", so no second
        // separator is added after a path that already ends in one.
        m_ctx->messages.folderAnswers = {QStringLiteral("/")};
        m_panel->findChild<QToolButton *>("BitBtn3")->click();
        QCOMPARE(fileNameBox()->text(), "/1234_" + today() + "_Time1435_sh_17_darkhast.txt");
        number.clear(); // a request without lines
        folderButton()->click();
        QVERIFY(fileNameBox()->text().endsWith("_Time1435_sh__darkhast.txt"));
    }

    // Accept exports to whatever the box holds (typed in as well); close hides the panel and the
    // box keeps its text.
    void acceptAndClose()
    {
        m_panel->showOver(m_host.get());
        fileNameBox()->setText(QStringLiteral("/tmp/typed_jazb.txt"));
        acceptButton()->click();
        QCOMPARE(m_exported, QStringList{"/tmp/typed_jazb.txt"});
        QVERIFY(m_panel->isVisible());
        closeButton()->click();
        QVERIFY(m_panel->isHidden());
        QCOMPARE(fileNameBox()->text(), QString("/tmp/typed_jazb.txt"));
    }

    // The request panel end to end over a request's lines: the name carries the number of the
    // lines' current row, and the file read back holds each line's fields and the header boxes'.
    void requestExportReadBack()
    {
        test::TestStore store;
        const QString table = StoreSchema::requestTableName(1396);
        // Rows for requests 17 and 18; the filter below keeps only the two rows of 17, so the file
        // should hold two lines.
        store.insert(table, {{"sh_darkhast", 17}, {"cod_tarh", "A-1"}, {"onvan_tarh", "پل"}, {"mablagh_darkhasti", 2500}});
        // A null amount, which should come out as an empty field.
        store.insert(table, {{"sh_darkhast", 17}, {"cod_tarh", "B-2"}, {"onvan_tarh", "جاده"}, {"mablagh_darkhasti", QVariant()}});
        store.insert(table, {{"sh_darkhast", 18}, {"cod_tarh", "C-3"}, {"onvan_tarh", "سد"}, {"mablagh_darkhasti", 9}});
        Dataset lines;
        lines.setTable(table);
        lines.open();
        lines.setFilter(QStringLiteral("sh_darkhast = 17"));
        RequestHeader header;
        header.number = 17;
        header.sourceCode = 4;
        header.sourceTitle = QStringLiteral("ملی");

        m_host = std::make_unique<QWidget>();
        // Built directly rather than through makePanel, so that accept runs the real request
        // export over the local lines and header.
        m_panel = new ExportPanel(m_ctx->context, ExportPanel::request(), [&](const QString &path) {
            return TransferExport::exportRequest(path, m_ctx->context.signedIn().agencyCode, lines, header, m_ctx->messages);
        }, m_host.get());
        // The number comes from the filtered dataset's current row, which gives 17 in the name.
        m_panel->setRequestNumber([&] { return lines.text(QStringLiteral("sh_darkhast")); });

        QTemporaryDir folder;
        m_ctx->messages.folderAnswers = {folder.path()};
        folderButton()->click();
        const QString path = fileNameBox()->text();
        QCOMPARE(path, folder.path() + "/1234_" + today() + "_Time1435_sh_17_darkhast.txt");
        acceptButton()->click();
        QCOMPARE(m_ctx->messages.lastText(), kTransferEncryptedText);

        // The file is read back as plain text, which starts with the agency code and a CRLF before
        // the request lines.
        const QByteArray plain = test::plainOf(path);
        QVERIFY(plain.startsWith("1234\r\n"));
        const QList<QList<QByteArray>> fields = test::fieldsOf(plain);
        // Each line holds six fields: project code, project title, source code, source title,
        // amount and request number; B-2's null amount is the empty fifth field.
        const QList<QStringList> expected = {{"A-1", "پل", "4", "ملی", "2500", "17"}, {"B-2", "جاده", "4", "ملی", "", "17"}};
        QCOMPARE(fields.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            QCOMPARE(fields.at(i).size(), 6);
            for (int f = 0; f < 6; ++f)
                QCOMPARE(fields.at(i).at(f), test::fileBytes(expected.at(i).at(f)));
        }
    }

    // The export panels' chooser: the prompt above folders only, the chosen folder's path below,
    // the accept button with the word the prompt tells the clerk to press, Persian throughout.
    void theFolderChooserIsPersianAndListsFoldersOnly()
    {
        // One subfolder and one file in the start folder, so the tree's single row shows that
        // files are filtered out.
        QTemporaryDir start;
        QVERIFY(QDir(start.path()).mkdir("out"));
        QFile file(start.filePath("kelbor.db"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        DialogMessages dialogs;
        QString title, prompt, path, accept, cancel;
        QStringList listed;
        // chooseFolder blocks in the chooser's modal loop, so the checks are queued with a zero
        // timer and run inside that loop once the chooser is the active modal widget.
        auto answer = [&](bool confirm) {
            QTimer::singleShot(0, this, [&, confirm] {
                auto *chooser = qobject_cast<FolderChooser *>(QApplication::activeModalWidget());
                QVERIFY(chooser);
                // If a QVERIFY returns early, the guard rejects the chooser so that its modal loop
                // ends and chooseFolder returns instead of hanging the test.
                const auto closeAnyway = qScopeGuard([chooser] {
                    if (chooser->isVisible())
                        chooser->reject();
                });
                title = chooser->windowTitle();
                prompt = chooser->findChild<QLabel *>("Prompt")->text();
                path = chooser->findChild<QLineEdit *>("FolderPath")->text();
                accept = chooser->findChild<QPushButton *>("AcceptButton")->text();
                cancel = chooser->findChild<QPushButton *>("CancelButton")->text();
                auto *tree = chooser->findChild<QTreeView *>("FolderTree");
                auto *model = qobject_cast<QFileSystemModel *>(tree->model());
                const QModelIndex folder = model->index(start.path());
                // QTRY_COMPARE is used because QFileSystemModel fills its rows asynchronously, so
                // the count may be 0 at first.
                QTRY_COMPARE(model->rowCount(folder), 1);
                listed = {model->index(0, 0, folder).data().toString()};
                if (!confirm) {
                    chooser->findChild<QPushButton *>("CancelButton")->click();
                    return;
                }
                tree->setCurrentIndex(model->index(0, 0, folder));
                chooser->findChild<QPushButton *>("AcceptButton")->click();
            });
        };
        answer(false);
        // A cancel click makes chooseFolder return an empty string.
        QCOMPARE(dialogs.chooseFolder("مسير فايل جذب را انتخاب كنيد", ExportPanel::kChooserPrompt, start.path()), QString());
        QCOMPARE(title, QString("مسير فايل جذب را انتخاب كنيد"));
        QCOMPARE(prompt, ExportPanel::kChooserPrompt);
        QCOMPARE(path, QDir::toNativeSeparators(start.path()));
        QCOMPARE(listed, QStringList{"out"}); // the store file is not listed
        QCOMPARE(accept, QStringLiteral("اوكي"));
        // The prompt names the accept button's word, set between spaces, so the word on the button
        // is the one the clerk is told to press.
        QVERIFY(ExportPanel::kChooserPrompt.contains(" " + accept + " "));
        QCOMPARE(cancel, QStringLiteral("انصراف"));

        answer(true);
        // Selecting "out" and accepting returns that folder's path in native form.
        QCOMPARE(dialogs.chooseFolder("t", "p", start.path()), QDir::toNativeSeparators(QDir(start.path()).filePath("out")));
    }

    // A path typed into the box is taken when it is a folder; anything else cannot be accepted.
    void aTypedPathIsTakenWhenItIsAFolder()
    {
        QTemporaryDir start;
        QVERIFY(QDir(start.path()).mkdir("out"));
        // Built without being shown, so its widgets can be driven directly with no modal loop.
        FolderChooser chooser("t", "p", start.path());
        auto *box = chooser.findChild<QLineEdit *>("FolderPath");
        auto *accept = chooser.findChild<QPushButton *>("AcceptButton");
        QVERIFY(accept->isEnabled());
        box->setText(start.filePath("nosuch"));
        // setText does not emit textEdited, so the signal is emitted by hand to run the chooser's
        // check of the typed path.
        Q_EMIT box->textEdited(box->text());
        QVERIFY(!accept->isEnabled());
        QCOMPARE(chooser.chosenFolder(), QString());
        // A trailing slash is still accepted as the folder, and chosenFolder returns the path
        // without it, in native form.
        box->setText(start.filePath("out") + "/");
        Q_EMIT box->textEdited(box->text());
        QVERIFY(accept->isEnabled());
        QCOMPARE(chooser.chosenFolder(), QDir::toNativeSeparators(start.filePath("out")));
    }
};

QTEST_MAIN(ExportPanelTest)
#include "export_panel_test.moc"
