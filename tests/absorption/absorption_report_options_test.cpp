#include "data/store/dataset.h"
#include "support/widget_lookup.h"
#include "support/window_fixture.h"
#include "ui/absorption/absorption_report_options.h"
#include "ui/reports/report_preview.h"

#include <QTableView>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <memory>

using namespace vajh;

namespace {

// Sources as the list shows them (by code); codes 2 and 3 share a title.
const QList<QPair<int, QString>> kSources = {{1, "استانی"}, {2, "ملی"}, {3, "ملی"}, {4, "ماده 10"}};

struct Project
{
    QString number;
    int source;
    int absorbed;
};
// "05" belongs to no source of the list.
const QList<Project> kProjects = {{"10", 2, 100}, {"20", 1, 200}, {"30", 3, 300}, {"05", 9, 50}, {"40", 1, 400}};

} // namespace

// The absorption report options: the three modes with the marks they leave and the rows the report
// gets, ticks by mouse and keyboard mapped to their own source, the sort buttons choosing only the
// sort, and choices and ticks kept for the run.
class AbsorptionReportOptionsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::WindowFixture> m_fx;
    std::unique_ptr<AbsorptionReportOptions> m_window;
    QString m_template;      // of the last report shown
    QStringList m_printed;   // its project numbers, in order
    QStringList m_groupSums; // its per-source sums

    AbsorptionReportOptions &window() const { return *m_window; }

    void show()
    {
        m_window->showModal();
        QVERIFY(m_window->isVisible());
    }
    void fillSources()
    {
        // Written out of code order: the list orders them by code.
        for (int i = kSources.size() - 1; i >= 0; --i)
            m_fx->store.insert(QStringLiteral("list_manb"),
                               {{"Cod_manb", kSources.at(i).first}, {"onvan_manb", kSources.at(i).second}, {"tik", 0}});
    }
    void tick(int line, bool on = true)
    {
        test::child<QListWidget>(&window(), AbsorptionReportOptions::Widgets::kSourceList)->item(line)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
    QStringList lines() const
    {
        QStringList texts;
        for (int i = 0; i < test::child<QListWidget>(&window(), AbsorptionReportOptions::Widgets::kSourceList)->count(); ++i)
            texts.append(test::child<QListWidget>(&window(), AbsorptionReportOptions::Widgets::kSourceList)->item(i)->text()
                         + (test::child<QListWidget>(&window(), AbsorptionReportOptions::Widgets::kSourceList)->item(i)->checkState() == Qt::Checked ? "+" : ""));
        return texts;
    }
    // The codes of the sources marked 1, and the numbers of the projects marked 1, as the store holds them.
    QString markedSources()
    {
        QStringList codes;
        for (const auto &[code, title] : kSources)
            if (m_fx->store.scalar("SELECT tik FROM list_manb WHERE Cod_manb = ?", {code}).toInt() == 1)
                codes.append(QString::number(code));
        return codes.join(',');
    }
    QString markedProjects()
    {
        QStringList numbers;
        for (const Project &p : kProjects)
            if (m_fx->store.scalar("SELECT tik FROM list_tarh WHERE cod_tarh = ?", {p.number}).toInt() == 1)
                numbers.append(p.number);
        numbers.sort();
        return numbers.join(',');
    }

private Q_SLOTS:
    void init()
    {
        m_fx = std::make_unique<test::WindowFixture>();
        m_fx->context.signIn({.headerText = QStringLiteral("( نام دستگاه : 1234 )")});
        fillSources();
        for (const Project &p : kProjects)
            m_fx->store.insert(QStringLiteral("list_tarh"), {{"cod_tarh", p.number}, {"onvan_tarh", "طرح " + p.number},
                                                             {"Cod_manb", p.source}, {"jazb", p.absorbed},
                                                             {"tik", p.number == "05" ? QVariant() : QVariant(1)}});
        m_template.clear();
        m_printed.clear();
        m_fx->context.setPreviewHandler([this](ReportPreview &preview) {
            m_template = preview.report().name;
            m_printed = preview.report().texts(QStringLiteral("Memo23"));
            m_groupSums = preview.report().texts(QStringLiteral("Memo12"));
        });
        m_window = std::make_unique<AbsorptionReportOptions>(m_fx->context);
        show();
    }
    void cleanup()
    {
        m_window.reset();
        m_fx.reset();
    }

    void lookAtStart()
    {
        QCOMPARE(window().objectName(), QString("TForm10"));
        QCOMPARE(window().size(), QSize(349, 479));
        QVERIFY(test::child<QRadioButton>(&window(), AbsorptionReportOptions::Widgets::kAllSources)->isChecked());
        QVERIFY(test::child<QRadioButton>(&window(), AbsorptionReportOptions::Widgets::kSortByNumber)->isChecked());
        QVERIFY(!test::child<QListWidget>(&window(), AbsorptionReportOptions::Widgets::kSourceList)->isEnabled());
        QCOMPARE(test::child<QListWidget>(&window(), AbsorptionReportOptions::Widgets::kSourceList)->count(), 0);
    }

    // Each mode: the marks it leaves in both tables and the rows and template the report gets.
    void modes_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("bySource");
        QTest::addColumn<QList<int>>("ticked"); // lines of the source list
        QTest::addColumn<QString>("sources");   // marked 1 afterwards
        QTest::addColumn<QString>("projects");  // marked 1 afterwards
        QTest::addColumn<QStringList>("printed");
        QTest::addColumn<QString>("document");

        const QString everyProject = "05,10,20,30,40";
        // "All sources" is chosen from the start; clicking it again runs nothing, so the source
        // marks of the earlier visit stay (they do not change what the mode prints).
        QTest::newRow("all, by number") << QString(AbsorptionReportOptions::Widgets::kAllSources) << false << QList<int>{} << "1,2,3,4" << everyProject
                                        << QStringList{"05", "10", "20", "30", "40"} << "absorption";
        QTest::newRow("all, by source") << QString(AbsorptionReportOptions::Widgets::kAllSources) << true << QList<int>{} << "1,2,3,4" << everyProject
                                        << QStringList{"20", "40", "10", "30", "05"} << "absorption";
        QTest::newRow("grouped, whatever the sort") << QString(AbsorptionReportOptions::Widgets::kAllSourcesGrouped) << false << QList<int>{} << "" << everyProject
                                                    << QStringList{"20", "40", "10", "30", "05"} << "absorption-grouped";
        QTest::newRow("chosen, by number") << QString(AbsorptionReportOptions::Widgets::kChosenSources) << false << QList<int>{0, 2} << "1,3" << "20,30,40"
                                           << QStringList{"20", "30", "40"} << "absorption";
        QTest::newRow("chosen, by source") << QString(AbsorptionReportOptions::Widgets::kChosenSources) << true << QList<int>{1, 0} << "1,2" << "10,20,40"
                                           << QStringList{"20", "40", "10"} << "absorption";
        QTest::newRow("chosen, none ticked") << QString(AbsorptionReportOptions::Widgets::kChosenSources) << false << QList<int>{} << "" << ""
                                             << QStringList{} << "absorption";
    }
    void modes()
    {
        QFETCH(QString, mode);
        QFETCH(bool, bySource);
        QFETCH(QList<int>, ticked);
        QFETCH(QString, sources);
        QFETCH(QString, projects);
        QFETCH(QStringList, printed);
        QFETCH(QString, document);

        m_fx->store.scalar("UPDATE list_manb SET tik = 1"); // marks of an earlier visit
        show();
        window().findChild<QRadioButton *>(mode)->click();
        if (bySource)
            test::child<QRadioButton>(&window(), AbsorptionReportOptions::Widgets::kSortBySource)->click();
        for (int line : ticked)
            tick(line);
        test::child<QPushButton>(&window(), AbsorptionReportOptions::Widgets::kPrint)->click();

        QCOMPARE(m_template, document);
        QCOMPARE(m_printed, printed);
        QCOMPARE(markedSources(), sources);
        QCOMPARE(markedProjects(), projects);
        QVERIFY(window().isVisible());
        QVERIFY(test::child<Dataset>(&window(), AbsorptionReportOptions::Widgets::kSources)->filter().isEmpty());
        QVERIFY(test::child<Dataset>(&window(), AbsorptionReportOptions::Widgets::kProjects)->filter().isEmpty());
        if (document == "absorption-grouped") {
            QVERIFY(test::child<QRadioButton>(&window(), AbsorptionReportOptions::Widgets::kSortBySource)->isChecked());
            QCOMPARE(m_groupSums, (QStringList{"600", "100", "300", "50"}));
        }
        QVERIFY(m_fx->messages.shown.isEmpty());
    }

    // The list in the chosen-sources mode, and a tick of the second of two sources sharing a title.
    void sameTitleTicksItsOwnSource()
    {
        test::child<QRadioButton>(&window(), AbsorptionReportOptions::Widgets::kChosenSources)->click();
        QVERIFY(test::child<QListWidget>(&window(), AbsorptionReportOptions::Widgets::kSourceList)->isEnabled());
        QCOMPARE(lines(), (QStringList{"استانی", "ملی", "ملی", "ماده 10"}));
        QCOMPARE(test::child<QListWidget>(&window(), AbsorptionReportOptions::Widgets::kSourceList)->item(0)->sizeHint().height(), 20);
        tick(2);
        QCOMPARE(markedSources(), QString("3"));
        tick(1);
        tick(2, false);
        QCOMPARE(markedSources(), QString("2"));
    }

    // A tick changed with the keyboard marks its source as a click does.
    void keyboardTick()
    {
        test::child<QRadioButton>(&window(), AbsorptionReportOptions::Widgets::kChosenSources)->click();
        test::child<QListWidget>(&window(), AbsorptionReportOptions::Widgets::kSourceList)->setFocus();
        test::child<QListWidget>(&window(), AbsorptionReportOptions::Widgets::kSourceList)->setCurrentRow(3);
        QTest::keyClick(test::child<QListWidget>(&window(), AbsorptionReportOptions::Widgets::kSourceList), Qt::Key_Space);
        QCOMPARE(lines().at(3), QString("ماده 10+"));
        QCOMPARE(markedSources(), QString("4"));
        QTest::keyClick(test::child<QListWidget>(&window(), AbsorptionReportOptions::Widgets::kSourceList), Qt::Key_Space);
        QCOMPARE(markedSources(), QString());
    }

    // The sort buttons choose the sort and nothing else: the list keeps its lines and ticks and the
    // sources their marks.
    void sortButtonsOnlySort()
    {
        test::child<QRadioButton>(&window(), AbsorptionReportOptions::Widgets::kChosenSources)->click();
        tick(0);
        tick(3);
        test::child<QRadioButton>(&window(), AbsorptionReportOptions::Widgets::kSortBySource)->click();
        test::child<QRadioButton>(&window(), AbsorptionReportOptions::Widgets::kSortByNumber)->click();
        test::child<QRadioButton>(&window(), AbsorptionReportOptions::Widgets::kSortBySource)->click();
        QCOMPARE(lines(), (QStringList{"استانی+", "ملی", "ملی", "ماده 10+"}));
        QCOMPARE(markedSources(), QString("1,4"));
        test::child<QPushButton>(&window(), AbsorptionReportOptions::Widgets::kPrint)->click();
        QCOMPARE(m_printed, (QStringList{"20", "40"}));
    }

    // Choices and ticks last across closing and reopening; when the sources were written anew
    // meanwhile (as the credit source register does), their marks follow the ticks shown again.
    void choicesLastForTheRun()
    {
        test::child<QRadioButton>(&window(), AbsorptionReportOptions::Widgets::kChosenSources)->click();
        test::child<QRadioButton>(&window(), AbsorptionReportOptions::Widgets::kSortBySource)->click();
        tick(1);
        test::child<QPushButton>(&window(), AbsorptionReportOptions::Widgets::kClose)->click();
        QVERIFY(!window().isVisible());

        m_fx->store.scalar("DELETE FROM list_manb");
        fillSources();
        show();
        QVERIFY(test::child<QRadioButton>(&window(), AbsorptionReportOptions::Widgets::kChosenSources)->isChecked());
        QVERIFY(test::child<QRadioButton>(&window(), AbsorptionReportOptions::Widgets::kSortBySource)->isChecked());
        QCOMPARE(lines(), (QStringList{"استانی", "ملی+", "ملی", "ماده 10"}));
        QCOMPARE(markedSources(), QString("2"));
        test::child<QPushButton>(&window(), AbsorptionReportOptions::Widgets::kPrint)->click();
        QCOMPARE(m_printed, QStringList{"10"});

        // Back to all sources: the list empties and every source mark is 0.
        test::child<QRadioButton>(&window(), AbsorptionReportOptions::Widgets::kAllSources)->click();
        QCOMPARE(test::child<QListWidget>(&window(), AbsorptionReportOptions::Widgets::kSourceList)->count(), 0);
        QVERIFY(!test::child<QListWidget>(&window(), AbsorptionReportOptions::Widgets::kSourceList)->isEnabled());
        QCOMPARE(markedSources(), QString());
    }
};

QTEST_MAIN(AbsorptionReportOptionsTest)
#include "absorption_report_options_test.moc"
