#include "data/store/dataset.h"
#include "support/transfer_read_back.h"
#include "support/widget_lookup.h"
#include "support/window_fixture.h"
#include "transfer/transfer_cipher.h"
#include "ui/absorption/absorption_register.h"
#include "ui/absorption/absorption_report_options.h"
#include "ui/absorption/amount_grid.h"
#include "ui/transfer/export_panel.h"

#include <QListWidget>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <memory>

using namespace vajh;

namespace {

struct Project
{
    QString number;
    QString title;
    int source;
    QString sourceTitle;
    QVariant credit, allocation, absorbed;
};

// By project number (as text): 10, 20, 30; by source: 20, 30 (source 1), then 10.
const QList<Project> kProjects = {
    {"10", "پل، جاده ی ۱۲", 2, "ملی", 100, 50, 10},
    {"20", "مدرسه", 1, "استانی", 200, QVariant(), QVariant()},
    {"30", "درمانگاه", 1, "استانی", 300, 0, 30},
};

} // namespace

// The absorption register on real widgets: its look, the Enter walk, save, leaving while editing,
// refused amounts, the sort choice, the search, and the export read back field by field.
class AbsorptionRegisterTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::WindowFixture> m_fx;
    std::unique_ptr<AbsorptionReportOptions> m_options;
    std::unique_ptr<AbsorptionRegister> m_window;
    QList<qint64> m_ids;

    AbsorptionRegister &window() const { return *m_window; }
    ScriptedMessages &messages() { return m_fx->messages; }

    void show()
    {
        m_window->showModal();
        QApplication::setActiveWindow(m_window.get());
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    }
    void key(Qt::Key k)
    {
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : m_window.get();
        QTest::keyClick(target, k);
    }
    // Types into the grid's current cell, as the clerk does: the first key opens the cell.
    void typeInCell(const QString &text)
    {
        test::child<AmountGrid>(&window(), AbsorptionRegister::Widgets::kGrid)->setFocus();
        for (const QChar ch : text)
            test::typeText(QApplication::focusWidget(), QString(ch));
    }
    QLineEdit *cellEditor() const { return qobject_cast<QLineEdit *>(QApplication::focusWidget()); }
    QString cursorField() const { return test::child<AmountGrid>(&window(), AbsorptionRegister::Widgets::kGrid)->currentField(); }
    QString cursorNumber() const { return test::child<Dataset>(&window(), AbsorptionRegister::Widgets::kProjects)->text(QStringLiteral("cod_tarh")); }
    void goTo(const QString &number, const QString &field)
    {
        QVERIFY(test::child<Dataset>(&window(), AbsorptionRegister::Widgets::kProjects)->locate(QStringLiteral("cod_tarh"), number));
        test::child<AmountGrid>(&window(), AbsorptionRegister::Widgets::kGrid)->goToField(field);
    }
    QVariant stored(const QString &number, const QString &column)
    {
        return m_fx->store.scalar(QStringLiteral("SELECT %1 FROM list_tarh WHERE cod_tarh = ?").arg(column), {number});
    }
    QStringList shownNumbers() const
    {
        QStringList numbers;
        for (int row = 0; row < test::child<QTableView>(&window(), AbsorptionRegister::Widgets::kGrid)->model()->rowCount(); ++row)
            numbers.append(test::child<QTableView>(&window(), AbsorptionRegister::Widgets::kGrid)->model()->index(row, 0).data().toString());
        return numbers;
    }
    QColor gridBase() const { return test::child<AmountGrid>(&window(), AbsorptionRegister::Widgets::kGrid)->palette().color(QPalette::Base); }
    // Runs the export through the panel into a fresh folder; returns the transfer file's path.
    QString exportThroughPanel(const QString &folder)
    {
        test::child<QPushButton>(&window(), AbsorptionRegister::Widgets::kExport)->click();
        messages().folderAnswers = {folder};
        auto *panel = test::child<ExportPanel>(&window(), ExportPanel::absorption().name);
        test::child<QToolButton>(panel, ExportPanel::absorption().folderButton)->click();
        const QString path = test::child<QLineEdit>(panel, ExportPanel::absorption().fileNameBox)->text();
        test::child<QPushButton>(panel, ExportPanel::absorption().acceptButton)->click();
        return path;
    }

private Q_SLOTS:
    void init()
    {
        m_fx = std::make_unique<test::WindowFixture>();
        m_fx->context.signIn({.agencyCode = QStringLiteral("1234")});
        m_ids.clear();
        for (const Project &p : kProjects)
            m_ids.append(m_fx->store.insert(QStringLiteral("list_tarh"),
                                            {{"cod_tarh", p.number}, {"onvan_tarh", p.title}, {"Cod_manb", p.source},
                                             {"onvan_manb", p.sourceTitle}, {"atbar", p.credit},
                                             {"takhsis", p.allocation}, {"jazb", p.absorbed}}));
        m_options = std::make_unique<AbsorptionReportOptions>(m_fx->context);
        m_fx->context.addWindow(m_options.get());
        m_window = std::make_unique<AbsorptionRegister>(m_fx->context);
        show();
    }
    void cleanup()
    {
        m_window.reset();
        m_options.reset();
        m_fx.reset();
    }

    // Every showing: read-only and grey, the cursor on the first project's credit, the export
    // panel hidden; the columns as the register lists them.
    void showsReadOnly()
    {
        QCOMPARE(window().objectName(), QString("TForm7"));
        QCOMPARE(window().size(), QSize(1021, 584));
        const QStringList titles{"شماره طرح", "عنوان طرح", "منبع اعتباري", "اعتبار", "تخصیص", "مبلغ جذب"};
        const QList<int> widths{85, 316, 143, 130, 130, 130};
        for (int c = 0; c < titles.size(); ++c) {
            QCOMPARE(test::child<QTableView>(&window(), AbsorptionRegister::Widgets::kGrid)->model()->headerData(c, Qt::Horizontal).toString(), titles.at(c));
            QCOMPARE(test::child<AmountGrid>(&window(), AbsorptionRegister::Widgets::kGrid)->columnWidth(c), widths.at(c));
        }
        QCOMPARE(test::child<QTableView>(&window(), AbsorptionRegister::Widgets::kGrid)->model()->index(0, 5).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
        QCOMPARE(test::child<QTableView>(&window(), AbsorptionRegister::Widgets::kGrid)->model()->index(0, 5).data(Qt::ForegroundRole).value<QColor>(), QColor(0, 0, 128));
        QCOMPARE(test::child<QTableView>(&window(), AbsorptionRegister::Widgets::kGrid)->model()->index(0, 3).data().toString(), QString("100"));
        QCOMPARE(shownNumbers(), (QStringList{"10", "20", "30"}));
        QCOMPARE(cursorNumber(), QString("10"));
        QCOMPARE(cursorField(), QString("atbar"));
        QVERIFY(!window().isEditable());
        QCOMPARE(gridBase(), QColor(232, 232, 232));
        QVERIFY(test::child<ExportPanel>(&window(), ExportPanel::absorption().name)->isHidden());

        typeInCell("5"); // nothing opens while read-only
        QVERIFY(!test::child<AmountGrid>(&window(), AbsorptionRegister::Widgets::kGrid)->isTyping());
        key(Qt::Key_F6);
        QVERIFY(window().isEditable());
        QCOMPARE(gridBase(), QColor(Qt::white));
        QCOMPARE(cursorField(), QString("atbar"));

        // Leaving in the editable state; the next showing is read-only again.
        key(Qt::Key_Escape);
        QVERIFY(!window().isVisible());
        show();
        QVERIFY(!window().isEditable());
        QCOMPARE(gridBase(), QColor(232, 232, 232));
    }

    // Enter walks credit, allocation, absorbed amount, then the next row's credit, which writes
    // the row left; on the last row it stays, on the credit column.
    void enterWalk()
    {
        key(Qt::Key_F6);
        typeInCell("1500");
        QVERIFY(test::child<AmountGrid>(&window(), AbsorptionRegister::Widgets::kGrid)->isTyping());
        key(Qt::Key_Return);
        QCOMPARE(cursorField(), QString("takhsis"));
        QCOMPARE(test::child<QTableView>(&window(), AbsorptionRegister::Widgets::kGrid)->model()->index(0, 3).data().toString(), QString("1,500"));
        QCOMPARE(stored("10", "atbar").toLongLong(), 100); // the row is not left yet
        key(Qt::Key_Return);
        QCOMPARE(cursorField(), QString("jazb"));
        typeInCell("7");
        key(Qt::Key_Enter);
        QCOMPARE(cursorNumber(), QString("20"));
        QCOMPARE(cursorField(), QString("atbar"));
        QCOMPARE(stored("10", "atbar").toLongLong(), 1500);
        QCOMPARE(stored("10", "takhsis").toLongLong(), 50);
        QCOMPARE(stored("10", "jazb").toLongLong(), 7);

        goTo("30", "jazb");
        key(Qt::Key_Return);
        QCOMPARE(cursorNumber(), QString("30"));
        QCOMPARE(cursorField(), QString("atbar"));
        // Any other column: Enter does nothing.
        goTo("30", "onvan_tarh");
        key(Qt::Key_Return);
        QCOMPARE(cursorField(), QString("onvan_tarh"));
        QVERIFY(messages().shown.isEmpty());
    }

    // A row another copy changed since it was read is not overwritten: leaving it shows the error
    // and the cursor stays on it.
    void rowChangedElsewhere()
    {
        key(Qt::Key_F6);
        m_fx->store.scalar(QStringLiteral("UPDATE list_tarh SET atbar = 555 WHERE cod_tarh = '10'"));
        typeInCell("1500");
        key(Qt::Key_Return);
        key(Qt::Key_Return);
        key(Qt::Key_Return);
        QCOMPARE(messages().shown.size(), 1);
        QCOMPARE(messages().shown.first().kind, Messages::Kind::Error);
        QVERIFY2(messages().lastText().startsWith(QStringLiteral("این ردیف پس از خوانده شدن"))
                     && messages().lastText().contains(QStringLiteral("[Row cannot be located for updating")),
                 qPrintable(messages().lastText()));
        QCOMPARE(cursorNumber(), QString("10"));
        QCOMPARE(test::child<AmountGrid>(&window(), AbsorptionRegister::Widgets::kGrid)->currentIndex().row(), 0);
        QCOMPARE(stored("10", "atbar").toLongLong(), 555);
    }

    // Save without a change writes nothing, re-reads the table and keeps the same row current;
    // save with an amount still being typed writes it.
    void save()
    {
        goTo("20", "atbar");
        m_fx->store.scalar(QStringLiteral("UPDATE list_tarh SET jazb = 99 WHERE cod_tarh = '30'"));
        key(Qt::Key_F2);
        QCOMPARE(cursorNumber(), QString("20"));
        QCOMPARE(test::child<QTableView>(&window(), AbsorptionRegister::Widgets::kGrid)->model()->index(2, 5).data().toString(), QString("99"));
        QCOMPARE(stored("20", "atbar").toLongLong(), 200);
        QVERIFY(stored("20", "jazb").isNull());

        key(Qt::Key_F6);
        typeInCell("۲۵۰"); // Persian digits as a Persian keyboard types them
        test::child<QPushButton>(&window(), AbsorptionRegister::Widgets::kSave)->click();
        QVERIFY(!test::child<AmountGrid>(&window(), AbsorptionRegister::Widgets::kGrid)->isTyping());
        QVERIFY(window().isEditable()); // save does not switch back
        QCOMPARE(stored("20", "atbar").toLongLong(), 250);
        QCOMPARE(cursorNumber(), QString("20"));
        QVERIFY(messages().shown.isEmpty());
    }

    // Leaving the window drops an amount still being typed and one taken into a row not yet left.
    void leavingWhileEditingDiscards_data()
    {
        QTest::addColumn<bool>("takenIntoRow");
        QTest::newRow("still typed in the cell") << false;
        QTest::newRow("taken into the row") << true;
    }
    void leavingWhileEditingDiscards()
    {
        QFETCH(bool, takenIntoRow);
        key(Qt::Key_F6);
        typeInCell("999");
        if (takenIntoRow)
            key(Qt::Key_Return);
        test::child<QPushButton>(&window(), AbsorptionRegister::Widgets::kExit)->click();
        QVERIFY(!window().isVisible());
        QCOMPARE(stored("10", "atbar").toLongLong(), 100);
        show();
        QCOMPARE(test::child<QTableView>(&window(), AbsorptionRegister::Widgets::kGrid)->model()->index(0, 3).data().toString(), QString("100"));
    }

    // An amount the field refuses is a message; the text stays in its cell and nothing is written,
    // not by Enter, save, a sort or a click on another row.
    void refusedAmount_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("letters") << QStringLiteral("12ab");
        QTest::newRow("19 digits") << QStringLiteral("1234567890123456789");
        QTest::newRow("fraction") << QStringLiteral("12.5");
        QTest::newRow("thousands separator") << QStringLiteral("1,500");
    }
    void refusedAmount()
    {
        QFETCH(QString, typed);
        const QString refusal = AmountGrid::refusalText(typed, QStringLiteral("اعتبار"));
        key(Qt::Key_F6);
        typeInCell(typed);
        key(Qt::Key_Return);
        QCOMPARE(messages().texts(), QStringList{refusal});
        QCOMPARE(messages().shown.last().kind, Messages::Kind::Warning);
        QVERIFY(test::child<AmountGrid>(&window(), AbsorptionRegister::Widgets::kGrid)->isTyping());
        QCOMPARE(cellEditor()->text(), typed);
        QCOMPARE(cursorField(), QString("atbar"));

        key(Qt::Key_F2);
        test::child<QRadioButton>(&window(), AbsorptionRegister::Widgets::kSortBySource)->click();
        QVERIFY(test::child<QRadioButton>(&window(), AbsorptionRegister::Widgets::kSortByNumber)->isChecked());
        const QRect otherRow = test::child<AmountGrid>(&window(), AbsorptionRegister::Widgets::kGrid)->visualRect(test::child<QTableView>(&window(), AbsorptionRegister::Widgets::kGrid)->model()->index(2, 3));
        QTest::mouseClick(test::child<AmountGrid>(&window(), AbsorptionRegister::Widgets::kGrid)->viewport(), Qt::LeftButton, {}, otherRow.center());
        QCOMPARE(messages().texts(), (QStringList{refusal, refusal, refusal, refusal}));
        QCOMPARE(cursorNumber(), QString("10"));
        QCOMPARE(cellEditor()->text(), typed);
        QCOMPARE(stored("10", "atbar").toLongLong(), 100);

        // Put right, it goes in.
        cellEditor()->setText(QStringLiteral("12"));
        key(Qt::Key_Return);
        QCOMPARE(cursorField(), QString("takhsis"));
        QCOMPARE(test::child<QTableView>(&window(), AbsorptionRegister::Widgets::kGrid)->model()->index(0, 3).data().toString(), QString("12"));
    }

    // The sort choice lasts for the run and the export writes every project in its order, each
    // field as the store holds it, a value still being typed included.
    void exportFollowsSort()
    {
        test::child<QRadioButton>(&window(), AbsorptionRegister::Widgets::kSortBySource)->click();
        QCOMPARE(shownNumbers(), (QStringList{"20", "30", "10"}));
        test::child<QPushButton>(&window(), AbsorptionRegister::Widgets::kExit)->click();
        show();
        QVERIFY(test::child<QRadioButton>(&window(), AbsorptionRegister::Widgets::kSortBySource)->isChecked());
        QCOMPARE(shownNumbers(), (QStringList{"20", "30", "10"}));

        key(Qt::Key_F6);
        goTo("10", "jazb");
        typeInCell("-25");
        QTemporaryDir folder;
        const QString path = exportThroughPanel(folder.path());
        QCOMPARE(messages().lastText(), kTransferEncryptedText);
        QVERIFY(QFileInfo(path).fileName().startsWith("1234_"));
        QVERIFY(path.endsWith("_Time1435_jazb.txt"));
        QVERIFY(!QFile::exists(path.chopped(1))); // the plain file is gone
        QCOMPARE(stored("10", "jazb").toLongLong(), -25);

        const QByteArray plain = test::plainOf(path);
        QVERIFY(plain.startsWith("1234\r\n"));
        QVERIFY(plain.endsWith("\r\n"));
        const QList<QList<QByteArray>> lines = test::fieldsOf(plain);
        QCOMPARE(lines.size(), 3);
        const QList<int> order{1, 2, 0};
        const QStringList columns{"cod_tarh", "onvan_tarh", "Cod_manb", "onvan_manb", "atbar", "takhsis", "jazb"};
        for (int i = 0; i < order.size(); ++i) {
            QStringList expected;
            for (const QString &column : columns)
                expected.append(m_fx->store.scalar(QStringLiteral("SELECT %1 FROM list_tarh WHERE ID = ?").arg(column),
                                                   {m_ids.at(order.at(i))}).toString());
            // The Arabic comma in the first project's title reads as one field more.
            if (order.at(i) == 0)
                expected = expected.mid(0, 1) + expected.at(1).split(QStringLiteral("،")) + expected.mid(2);
            QCOMPARE(lines.at(i).size(), expected.size());
            for (int f = 0; f < expected.size(); ++f)
                QCOMPARE(lines.at(i).at(f), test::fileBytes(expected.at(f)));
        }
    }

    // F9 filters by project number and title; F9 again shows every row with the found one current.
    // The export writes every project even while the search shows fewer.
    void search()
    {
        key(Qt::Key_F9);
        QVERIFY(window().isSearching());
        test::typeText(test::child<QLineEdit>(&window(), AbsorptionRegister::Widgets::kNumberFilter), "2");
        QCOMPARE(shownNumbers(), QStringList{"20"});
        test::child<QLineEdit>(&window(), AbsorptionRegister::Widgets::kNumberFilter)->clear();
        test::typeText(test::child<QLineEdit>(&window(), AbsorptionRegister::Widgets::kTitleFilter), "درمان");
        QCOMPARE(shownNumbers(), QStringList{"30"});
        key(Qt::Key_F9);
        QVERIFY(!window().isSearching());
        QCOMPARE(shownNumbers(), (QStringList{"10", "20", "30"}));
        QCOMPARE(cursorNumber(), QString("30"));

        key(Qt::Key_F9); // the boxes keep their text: the filter applies at once
        QCOMPARE(shownNumbers(), QStringList{"30"});
        QTemporaryDir folder;
        const QString path = exportThroughPanel(folder.path());
        QVERIFY(!window().isSearching());
        QCOMPARE(test::plainOf(path).count('\n'), 4);
        // The export ended the search with its boxes: the next search starts from every row.
        QVERIFY(test::child<QLineEdit>(&window(), AbsorptionRegister::Widgets::kNumberFilter)->text().isEmpty());
        QVERIFY(test::child<QLineEdit>(&window(), AbsorptionRegister::Widgets::kTitleFilter)->text().isEmpty());
        key(Qt::Key_F9);
        QCOMPARE(shownNumbers(), (QStringList{"10", "20", "30"}));
    }

    // Esc, wherever the focus is, and the window's close box end a search and keep the row found;
    // once no search is on, they leave the window.
    void escapeEndsTheSearch_data()
    {
        QTest::addColumn<QString>("from");
        QTest::newRow("Esc in the number filter") << QString(AbsorptionRegister::Widgets::kNumberFilter);
        QTest::newRow("Esc in the title filter") << QString(AbsorptionRegister::Widgets::kTitleFilter);
        QTest::newRow("Esc in the grid") << QString(AbsorptionRegister::Widgets::kGrid);
        QTest::newRow("the close box") << "close";
    }
    void escapeEndsTheSearch()
    {
        QFETCH(QString, from);
        const auto leave = [&] {
            if (from == "close") {
                window().close();
            } else {
                test::child<QWidget>(&window(), from)->setFocus();
                key(Qt::Key_Escape);
            }
        };
        key(Qt::Key_F9);
        test::typeText(test::child<QLineEdit>(&window(), AbsorptionRegister::Widgets::kTitleFilter), "درمان");
        QCOMPARE(shownNumbers(), QStringList{"30"});
        leave();
        QVERIFY(window().isVisible());
        QVERIFY(!window().isSearching());
        QVERIFY(!test::child<QWidget>(&window(), AbsorptionRegister::Widgets::kSearchPanel)->isVisible());
        QCOMPARE(shownNumbers(), (QStringList{"10", "20", "30"}));
        QCOMPARE(cursorNumber(), QString("30"));
        leave();
        QVERIFY(!window().isVisible());
    }

    // A key typed into a cell that takes no typing leaves the cursor where it is (the view's search
    // by first letters would jump to project "20" or "30").
    void typingIntoAReadOnlyCellMovesNothing_data()
    {
        QTest::addColumn<bool>("editable");
        QTest::addColumn<QString>("field");
        QTest::newRow("read-only grid, an amount") << false << "atbar";
        QTest::newRow("read-only grid, the title") << false << "onvan_tarh";
        QTest::newRow("editable grid, the project number") << true << "cod_tarh";
    }
    void typingIntoAReadOnlyCellMovesNothing()
    {
        QFETCH(bool, editable);
        QFETCH(QString, field);
        if (editable)
            key(Qt::Key_F6);
        goTo("10", field);
        for (const QString digit : {"3", "2", "۳"}) {
            typeInCell(digit);
            QCOMPARE(cursorNumber(), QString("10"));
            QCOMPARE(cursorField(), field);
            QVERIFY(!test::child<AmountGrid>(&window(), AbsorptionRegister::Widgets::kGrid)->isTyping());
        }
        QCOMPARE(stored("10", "atbar").toInt(), 100);
    }

    // F12 opens the report options; an empty table saves nothing and exports the agency code alone.
    void printAndEmptyTable()
    {
        key(Qt::Key_F12);
        QVERIFY(m_options->isVisible());
        m_options->hide();

        m_fx->store.scalar(QStringLiteral("DELETE FROM list_tarh"));
        test::child<QPushButton>(&window(), AbsorptionRegister::Widgets::kExit)->click();
        show();
        QCOMPARE(test::child<QTableView>(&window(), AbsorptionRegister::Widgets::kGrid)->model()->rowCount(), 0);
        key(Qt::Key_F6);
        key(Qt::Key_Return);
        key(Qt::Key_F2);
        QCOMPARE(m_fx->store.count(QStringLiteral("list_tarh")), 0);
        QTemporaryDir folder;
        QCOMPARE(test::plainOf(exportThroughPanel(folder.path())), QByteArray("1234\r\n"));
    }

    // The export into a folder that does not exist: the message names the path and nothing is made.
    void exportIntoMissingFolder()
    {
        QTemporaryDir folder;
        const QString missing = folder.filePath(QStringLiteral("gone"));
        test::child<QPushButton>(&window(), AbsorptionRegister::Widgets::kExport)->click();
        auto *panel = test::child<ExportPanel>(&window(), ExportPanel::absorption().name);
        test::child<QLineEdit>(panel, ExportPanel::absorption().fileNameBox)->setText(missing + QStringLiteral("/1234_jazb.txt"));
        test::child<QPushButton>(panel, ExportPanel::absorption().acceptButton)->click();
        QCOMPARE(messages().shown.size(), 1);
        QVERIFY(messages().lastText().contains(QDir::toNativeSeparators(missing + QStringLiteral("/1234_jazb.txt"))));
        QVERIFY(messages().lastText().contains(QStringLiteral("وجود ندارد")));
        QVERIFY(QDir(folder.path()).isEmpty());
        QVERIFY(test::child<ExportPanel>(&window(), ExportPanel::absorption().name)->isVisible());
    }
};

QTEST_MAIN(AbsorptionRegisterTest)
#include "absorption_register_test.moc"
