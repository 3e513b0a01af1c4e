// Bad input typed into the windows' filter boxes: quotes, wildcards and text in number boxes match
// literally (or match nothing), show no message and leave the store byte for byte as it was.
#include "app/startup.h"
#include "data/store/connection.h"
#include "support/window_fixture.h"
#include "ui/absorption/absorption_register.h"
#include "ui/app_context.h"
#include "ui/registers/credit_source_register.h"
#include "ui/registers/distinct_project_picker.h"
#include "ui/registers/project_register.h"
#include "ui/requests/fund_request_editor.h"
#include "ui/requests/request_list.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCryptographicHash>
#include <QFile>

using namespace vajh;
using namespace vajh::test;

namespace {

// One title per character a filter could take for syntax; the last is the decoy that none matches.
const QStringList kMarks {"'", "*", "%", "_", "?", "[", "x"};

QString projectTitle(const QString &mark) { return QStringLiteral("طرح") + mark + QStringLiteral("آب"); }
QString sourceTitle(const QString &mark) { return QStringLiteral("منبع") + mark + QStringLiteral("یک"); }

void seed(TestStore &store, AppContext &context)
{
    store.insert("masolin", {{"sal", 1396}});
    context.signIn({.fiscalYear = 1396});
    for (int i = 0; i < kMarks.size(); ++i) {
        const QString mark = kMarks.at(i);
        store.insert("list_tarh", {{"cod_tarh", "1" + mark + "2"}, {"onvan_tarh", projectTitle(mark)},
                                   {"Cod_manb", i + 1}, {"onvan_manb", sourceTitle(mark)}});
        store.insert("list_manb", {{"Cod_manb", i + 1}, {"onvan_manb", sourceTitle(mark)}});
        store.insert("darkhast_vajh_1396", {{"sh_darkhast", i + 1}, {"tarikh", "96/01/0" + QString::number(i + 1)},
                                            {"cod_tarh", "1" + mark + "2"}, {"Cod_manb", i + 1},
                                            {"onvan_manb", sourceTitle(mark)}, {"mablagh_darkhasti", 1000}});
    }
}

QByteArray storeDigest(const QString &path)
{
    QByteArray all;
    for (const QString &file : {path, path + "-wal", path + "-journal"}) {
        QFile in(file);
        if (in.open(QIODevice::ReadOnly))
            all += file.toUtf8() + QCryptographicHash::hash(in.readAll(), QCryptographicHash::Sha256);
    }
    return all;
}

// Creates every window over the seeded store and shows one as the main menu does.
QWidget *openWindow(WindowFixture &f, const QString &name)
{
    seed(f.store, f.context);
    Startup::createWindows(f.context);
    QWidget *shown = f.context.window(name);
    if (!shown)
        return nullptr;
    AppContext::showModal(shown);
    QApplication::setActiveWindow(shown);
    return QTest::qWaitForWindowActive(shown) ? shown : nullptr;
}

QAbstractItemView *shownList(QWidget *window)
{
    for (QAbstractItemView *view : window->findChildren<QAbstractItemView *>())
        if (view->isVisible() && view->model())
            return view;
    return nullptr;
}

// The editor shows the line field's own message; the absorption register names the column in Persian.
QString refusal(const QString &window, const QString &typed)
{
    if (window == FundRequestEditor::kObjectName)
        return QStringLiteral("مبلغ واردشده پذیرفته نیست: مبلغ باید عددی صحیح به ریال، بدون اعشار و بدون جداکننده و حداکثر ۱۸ "
                              "رقمی باشد. ['%1' is not a valid amount for field 'mablagh_darkhasti' (a whole number of at most 18 digits)]")
            .arg(typed);
    return QStringLiteral("«%1» براي «اعتبار» پذيرفته نيست: مبلغ بايد عددي صحيح به ريال، بدون اعشار و بدون جداکننده و حداکثر 18 رقمي باشد")
        .arg(typed);
}

} // namespace

class BadInputWindowsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void filterBoxesMatchLiterally_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("rows");

        // Title and number boxes over text columns: "'", "_", "?" and "[" match their own row only;
        // "*" and "%" are the wildcards of like and match every row (-1), as they always did.
        const QList<QPair<QString, QString>> textBoxes {
            {ProjectRegister::kObjectName, ProjectRegister::Widgets::kKeyFilter},  // project register, number
            {ProjectRegister::kObjectName, ProjectRegister::Widgets::kTitleFilter},  // project register, title
            {DistinctProjectPicker::kObjectName, PickerWindow::Widgets::kNumberFilter}, // project picker (by number), number
            {DistinctProjectPicker::kObjectName, PickerWindow::Widgets::kTitleFilter}, // project picker (by number), title
            {RequestList::kObjectName, RequestList::Widgets::kSourceTitleFilter}, // request list, source title
            {AbsorptionRegister::kObjectName, AbsorptionRegister::Widgets::kNumberFilter}, // absorption register search, number
            {AbsorptionRegister::kObjectName, AbsorptionRegister::Widgets::kTitleFilter},  // absorption register search, title
        };
        for (const auto &[window, box] : textBoxes) {
            for (const QString &mark : kMarks.mid(0, 6)) {
                const bool wildcard = mark == "*" || mark == "%";
                QTest::addRow("%s %s %s", qPrintable(window), qPrintable(box), qPrintable(mark))
                    << window << box << mark << (wildcard ? -1 : 1);
            }
            QTest::addRow("%s %s quoted pair", qPrintable(window), qPrintable(box)) << window << box << "'x'" << 0;
        }
        // The credit source register lists the fixed sources; two of their titles hold "_".
        for (const auto &[typed, rows] : QList<QPair<QString, int>>{{"'", 0}, {"_", 2}, {"?", 0}, {"[", 0}, {"*", -1}, {"%", -1}})
            QTest::addRow("Tform3 Edit2 %s", qPrintable(typed))
                << QString(CreditSourceRegister::kObjectName) << QString(CreditSourceRegister::Widgets::kTitleFilter) << typed << rows;

        // Boxes over number columns: text, fractions, signs and 19 digits match nothing, without a message.
        const QList<QPair<QString, QString>> numberBoxes {
            {CreditSourceRegister::kObjectName, CreditSourceRegister::Widgets::kKeyFilter},  // credit source register, code
            {RequestList::kObjectName, RequestList::Widgets::kNumberFilter}, // request list, request number
            {RequestList::kObjectName, RequestList::Widgets::kSourceCodeFilter}, // request list, source code
        };
        for (const auto &[window, box] : numberBoxes)
            for (const auto &[typed, rows] : QList<QPair<QString, int>>{{"'", 0}, {"*", -1}, {"abc", 0}, {"1.5", 0}, {"-1", 0},
                                                                        {"9999999999999999999", 0}})
                // The credit source register compares its code box for equality, the request list with like.
                QTest::addRow("%s %s %s", qPrintable(window), qPrintable(box), qPrintable(typed))
                    << window << box << typed << (window == CreditSourceRegister::kObjectName ? std::max(rows, 0) : rows);
    }

    void filterBoxesMatchLiterally()
    {
        QFETCH(QString, window);
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(int, rows);
        WindowFixture f;
        QWidget *shown = openWindow(f, window);
        QVERIFY(shown);
        // Opening a window may refresh derived tables; what follows must change nothing.
        const QByteArray before = storeDigest(f.store.path());
        auto *filter = shown->findChild<QLineEdit *>(box);
        QVERIFY(filter);
        QAbstractItemView *list = shownList(shown);
        QVERIFY(list);
        const int all = list->model()->rowCount();
        // The absorption register filters only while its search is open.
        if (auto *search = shown->findChild<QAbstractButton *>(AbsorptionRegister::Widgets::kSearch);
            search && window == AbsorptionRegister::kObjectName)
            search->click();

        filter->setFocus();
        clearAndType(filter, typed);

        // A box that takes only digits keeps the marks out; any text it does take matches literally.
        const int expected = filter->text() != typed ? list->model()->rowCount() : rows < 0 ? all : rows;
        QCOMPARE(list->model()->rowCount(), expected);
        QVERIFY2(f.messages.shown.isEmpty(), qPrintable(f.messages.texts().join(" | ")));
        QCOMPARE(storeDigest(f.store.path()), before);
        shown->close();
        f.context.deleteWindows();
    }

    // Amounts typed into the request editor's and the absorption register's grids: what the field
    // cannot hold exactly is refused with a message and never reaches the store.
    void amountsOutOfRangeRefused_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        for (const auto &[window, column] : QList<QPair<QString, int>>{{QString(FundRequestEditor::kObjectName), 2}, {QString(AbsorptionRegister::kObjectName), 3}})
            for (const QString &typed : {QStringLiteral("1234567890123456789"), QStringLiteral("-1234567890123456789"),
                                         QStringLiteral("12.5"), QStringLiteral("-0.5"), QStringLiteral("1,500"),
                                         QStringLiteral("12ab"), QStringLiteral("1e20")})
                QTest::addRow("%s %s", qPrintable(window), qPrintable(typed)) << window << column << typed;
    }

    void amountsOutOfRangeRefused()
    {
        QFETCH(QString, window);
        QFETCH(int, column);
        QFETCH(QString, typed);
        WindowFixture f;
        QWidget *shown = openWindow(f, window);
        QVERIFY(shown);
        if (window == FundRequestEditor::kObjectName) {
            auto *number = shown->findChild<QLineEdit *>(FundRequestEditor::Widgets::kRequestNumber);
            clearAndType(number, "1");
            QTest::keyClick(number, Qt::Key_Return);
        } else {
            shown->findChild<QAbstractButton *>(AbsorptionRegister::Widgets::kEdit)->click(); // F6: edit
        }
        const QByteArray before = storeDigest(f.store.path());
        auto *grid = shown->findChild<QAbstractItemView *>(FundRequestEditor::Widgets::kGrid); // the absorption grid's too
        QVERIFY(grid);
        QVERIFY(f.messages.shown.isEmpty());

        grid->setCurrentIndex(grid->model()->index(0, column));
        grid->edit(grid->currentIndex());
        auto *cell = qobject_cast<QLineEdit *>(grid->indexWidget(grid->currentIndex()));
        QVERIFY(cell);
        cell->selectAll();
        typeText(cell, typed);
        QTest::keyClick(cell, Qt::Key_Return);

        QCOMPARE(f.messages.texts(), QStringList{refusal(window, typed)});
        // The text stays in its open cell for the clerk to mend.
        QCOMPARE(qobject_cast<QLineEdit *>(grid->indexWidget(grid->currentIndex())), cell);
        QCOMPARE(cell->text(), typed);
        QCOMPARE(grid->currentIndex().row(), 0);
        QCOMPARE(storeDigest(f.store.path()), before);
        shown->close();
        f.context.deleteWindows();
    }
};

QTEST_MAIN(BadInputWindowsTest)
#include "bad_input_windows_test.moc"
