/*
 * Tests the fixed information window against the masolin table. Each test gets a fresh fixture and
 * may seed rows through insertRow; it then builds the window with makeWindow, shows it modally,
 * edits boxes found by column name, and saves with F2 or the save button or leaves with Esc.
 * stored reads values back from the store by row ID, without going through the window. The cases
 * are an empty table, two rows of which only the first is edited, a change made elsewhere, years
 * the field refuses, and layout checks measured from style metrics and grabbed pixels.
 */
#include "support/window_fixture.h"
#include "support/widget_lookup.h"

#include "data/store/dataset.h"
#include "ui/registers/fixed_information.h"

#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QPushButton>

#include <memory>

using namespace vajh;

namespace {

// The boxes expected empty over an empty table: two accounts with bank and branch each, the year,
// and the five names.
const QStringList kAccountFields = {"sh_hesab", "name_bank", "shobe", "sh_hesab_2", "name_bank_2", "shobe_2", "sal"};
const QStringList kNameFields = {"temp1", "temp2", "temp3", "temp4", "temp5"};

} // namespace

// The fixed information window over an empty masolin, over two rows, and with years the row refuses.
class FixedInformationTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::WindowFixture> m_fx;
    std::unique_ptr<FixedInformationWindow> m_window;

    FixedInformationWindow &window() { return *m_window; }
    // The line edit bound to a masolin column; every check reaches boxes through this.
    QLineEdit *box(const QString &column) { return m_window->fieldBox(column); }

    void makeWindow()
    {
        // Kept apart from init so that a test can insert rows before the window exists.
        m_window = std::make_unique<FixedInformationWindow>(m_fx->context);
    }
    void show()
    {
        // Shows modally, then activates the window and waits for it, so that key clicks reach it.
        m_window->showModal();
        QApplication::setActiveWindow(m_window.get());
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    }
    QVariant stored(const QString &column, qint64 id)
    {
        // The column is quoted as an identifier and the ID is bound; a missing value comes back as
        // a null QVariant.
        return m_fx->store.scalar(QStringLiteral("SELECT \"%1\" FROM masolin WHERE ID = ?").arg(column), {id});
    }
    qint64 insertRow(int year, const QString &accountant)
    {
        // Seeded rows share account, bank, branch and temp2, and differ only in year and temp1.
        // The new row's ID is returned.
        return m_fx->store.insert("masolin", {{"sh_hesab", "1111"}, {"name_bank", "ملی"}, {"shobe", "مرکزی"},
                                              {"sal", year}, {"temp1", accountant}, {"temp2", "رضایی"}});
    }

private Q_SLOTS:
    void init()
    {
        m_fx = std::make_unique<test::WindowFixture>();
    }
    void cleanup()
    {
        m_window.reset();
        m_fx.reset();
    }

    void emptyTable()
    {
        makeWindow();
        show();
        for (const QString &column : kAccountFields + kNameFields)
            QVERIFY2(box(column)->text().isEmpty(), qPrintable(column));
        // At first the accounts are locked and the year box is disabled, while the name boxes can
        // be edited without unlocking.
        QVERIFY(window().accountsLocked());
        QVERIFY(!box("sal")->isEnabled());
        QVERIFY(box("temp1")->isEnabled());

        // Saving without typing anything inserts nothing, and the window closes.
        test::child<QPushButton>(&window(), FixedInformationWindow::Widgets::kSave)->click();
        QVERIFY(!window().isVisible());
        // Saving with nothing typed inserts no empty row.
        QCOMPARE(m_fx->store.count("masolin"), 0);

        // F6 unlocks everything and puts the focus into the first account; the first save inserts the row.
        show();
        // F6 unlocks the accounts and the year.
        QTest::keyClick(&window(), Qt::Key_F6);
        QVERIFY(!window().accountsLocked());
        QCOMPARE(QApplication::focusWidget(), box("sh_hesab"));
        QTest::keyClicks(box("sh_hesab"), "0101-22");
        box("sal")->setFocus();
        test::typeText(box("sal"), QStringLiteral("۱۳۹۷")); // as a Persian keyboard types it
        // Digits typed from a Persian keyboard are stored as ASCII digits, so the year is read
        // back as 1397.
        QCOMPARE(box("sal")->text(), QStringLiteral("1397"));
        box("temp1")->setFocus();
        test::typeText(box("temp1"), QStringLiteral("احمدی"));
        // F2 is sent to whichever box has the focus, so saving does not depend on where the focus
        // is.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);

        QVERIFY(m_fx->messages.shown.isEmpty());
        QVERIFY(!window().isVisible());
        QCOMPARE(m_fx->store.count("masolin"), 1);
        const qint64 id = m_fx->store.scalar("SELECT ID FROM masolin").toLongLong();
        QCOMPARE(stored("sal", id).toInt(), 1397);
        QCOMPARE(stored("sh_hesab", id).toString(), QStringLiteral("0101-22"));
        QCOMPARE(stored("temp1", id).toString(), QStringLiteral("احمدی"));
        // A name that was never typed stays null rather than an empty string.
        QVERIFY(stored("temp2", id).isNull());

        // The next showing shows the row, locked again.
        show();
        QCOMPARE(box("sal")->text(), QStringLiteral("1397"));
        QVERIFY(window().accountsLocked());
    }

    void twoRows()
    {
        const qint64 first = insertRow(1395, "احمدی");
        const qint64 second = insertRow(1390, "کریمی");
        makeWindow();
        show();
        // With two rows the window shows the first inserted one (1395), not the one with the
        // higher or lower year.
        QCOMPARE(box("sal")->text(), QStringLiteral("1395"));
        QCOMPARE(box("temp1")->text(), QStringLiteral("احمدی"));

        // An unchanged save writes nothing: a value changed elsewhere since the showing survives it.
        m_fx->store.scalar("UPDATE masolin SET temp1 = 'elsewhere' WHERE ID = ?", {first});
        test::child<QPushButton>(&window(), FixedInformationWindow::Widgets::kSave)->click();
        QVERIFY(!window().isVisible());
        QCOMPARE(stored("temp1", first).toString(), QStringLiteral("elsewhere"));

        // A changed name left with Esc is not written and is gone on the next showing.
        show();
        box("temp2")->setFocus();
        clearAndTypeName("temp2", "تغییر");
        // Escape closes without writing, and the next showing reloads the stored name.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!window().isVisible());
        QCOMPARE(stored("temp2", first).toString(), QStringLiteral("رضایی"));
        show();
        QCOMPARE(box("temp2")->text(), QStringLiteral("رضایی"));

        // Saving a change writes the first row only; the year cleared leaves sal empty.
        clearAndTypeName("temp2", "نوری");
        // The edit button unlocks the year box, which is disabled until then.
        test::child<QPushButton>(&window(), FixedInformationWindow::Widgets::kEdit)->click();
        box("sal")->setFocus();
        // An empty year box is stored as null.
        test::clearAndType(box("sal"), QString());
        test::child<QPushButton>(&window(), FixedInformationWindow::Widgets::kSave)->click();
        QVERIFY(m_fx->messages.shown.isEmpty());
        QVERIFY(!window().isVisible());
        QCOMPARE(stored("temp2", first).toString(), QStringLiteral("نوری"));
        QVERIFY(stored("sal", first).isNull());
        QCOMPARE(stored("temp1", first).toString(), QStringLiteral("elsewhere"));
        // The second row keeps all its values: only the first row is ever written.
        QCOMPARE(stored("sal", second).toInt(), 1390);
        QCOMPARE(stored("temp1", second).toString(), QStringLiteral("کریمی"));
        QCOMPARE(stored("temp2", second).toString(), QStringLiteral("رضایی"));
    }

    void aNameChangedElsewhereIsNotOverwritten()
    {
        const qint64 id = insertRow(1395, "احمدی");
        makeWindow();
        show();
        // Changes temp2 in the store after the window has read it, so the window's save of temp2
        // no longer matches the stored row.
        m_fx->store.scalar("UPDATE masolin SET temp2 = 'elsewhere' WHERE ID = ?", {id});
        clearAndTypeName("temp2", "نوری");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        // Exactly one message, containing the dataset's "Row cannot be located" text; the window
        // stays open and the value written elsewhere remains.
        QCOMPARE(m_fx->messages.shown.size(), 1);
        QVERIFY(m_fx->messages.lastText().contains("Row cannot be located"));
        QVERIFY(window().isVisible());
        QCOMPARE(stored("temp2", id).toString(), QStringLiteral("elsewhere"));
    }

    void badYear_data()
    {
        QTest::addColumn<QString>("year");
        QTest::addColumn<bool>("byLeaving"); // leaving the field rather than saving
        // A lone minus and 2147483648 (one past the largest 32-bit int) are refused on save;
        // "13+9" is refused as soon as the focus leaves the box.
        QTest::newRow("lone minus, saved") << "-" << false;
        QTest::newRow("beyond 32 bits, saved") << "2147483648" << false;
        QTest::newRow("sign after digits, left") << "13+9" << true;
    }
    void badYear()
    {
        QFETCH(QString, year);
        QFETCH(bool, byLeaving);
        const qint64 id = insertRow(1395, "احمدی");
        makeWindow();
        show();
        test::child<QPushButton>(&window(), FixedInformationWindow::Widgets::kEdit)->click();
        box("sal")->setFocus();
        test::clearAndType(box("sal"), year);
        // The box itself accepts the raw text; the refusal comes only when the value is converted
        // for the field.
        QCOMPARE(box("sal")->text(), year);

        if (byLeaving)
            box("temp1")->setFocus();
        else
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);

        // One message: a fixed prefix followed by the dataset's own error text in brackets, with
        // the typed year in it.
        QCOMPARE(m_fx->messages.texts(),
                 QStringList{QStringLiteral("مقدار واردشده عدد صحیح درستی نیست و ذخیره نشد. ['%1' is not a valid integer value for field 'sal']")
                                 .arg(year)});
        QVERIFY(window().isVisible());
        // After the refusal the focus goes back to the enabled year box and the dataset stays in
        // Edit, so the clerk can correct the year in place.
        QCOMPARE(QApplication::focusWidget(), box("sal"));
        QVERIFY(box("sal")->isEnabled());
        QVERIFY(test::child<Dataset>(&window(), FixedInformationWindow::Widgets::kFixedInformation)->state() == Dataset::State::Edit);
        QCOMPARE(stored("sal", id).toInt(), 1395);

        // Put right, the year saves.
        m_fx->messages.clear();
        test::clearAndType(box("sal"), "1398");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        QVERIFY(m_fx->messages.shown.isEmpty());
        QVERIFY(!window().isVisible());
        QCOMPARE(stored("sal", id).toInt(), 1398);
    }

    // Bank and branch share the line under their account and show the names banks and branches have
    // whole (at the window's own font).
    void bankAndBranchShowWhole_data()
    {
        QTest::addColumn<QString>("bank");
        QTest::addColumn<QString>("branch");
        QTest::newRow("demo agency") << "بانک ملی ایران" << "شعبه میدان امام";
        QTest::newRow("longer bank") << "بانک توسعه صادرات" << "شعبه مرکزی";
        QTest::newRow("longer branch") << "بانک کشاورزی" << "شعبه مرکزی استان یزد";
    }
    void bankAndBranchShowWhole()
    {
        QFETCH(QString, bank);
        QFETCH(QString, branch);
        // Each row puts the same bank and branch under both accounts, so all four boxes are
        // measured.
        m_fx->store.insert("masolin", {{"sh_hesab", "4001061006379823"}, {"name_bank", bank}, {"shobe", branch},
                                       {"sh_hesab_2", "4001061006379831"}, {"name_bank_2", bank}, {"shobe_2", branch}});
        makeWindow();
        show();
        for (const QString &column : {"name_bank", "shobe", "name_bank_2", "shobe_2"}) {
            QLineEdit *shown = box(column);
            // The room for text: the box less its frame and the line edit's own margins of 2 px.
            QStyleOptionFrame frame;
            frame.initFrom(shown);
            frame.lineWidth = shown->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, shown);
            // The contents rect width less 4 px, which is 2 px of line edit margin on each side.
            // For example, a 120 px contents rect leaves 116 px of room.
            const int room = shown->style()->subElementRect(QStyle::SE_LineEditContents, &frame, shown).width() - 4;
            // Passes only when the whole text fits, with no part cut off at the window's own font.
            QVERIFY2(shown->fontMetrics().horizontalAdvance(shown->text()) <= room,
                     qPrintable(QStringLiteral("%1: «%2» in %3 px").arg(column, shown->text()).arg(room)));
        }
        // Bank and branch on one line, under their account, right to left.
        QCOMPARE(box("name_bank")->y(), box("shobe")->y());
        QVERIFY(box("name_bank")->y() > box("sh_hesab")->y());
        // Bank sits to the right of branch, as in right-to-left order.
        QVERIFY(box("name_bank")->x() > box("shobe")->x());
    }

    // The five signatories' boxes read left to right: a Persian name starts at the left edge.
    void nameBoxesReadLeftToRight()
    {
        insertRow(1395, "احمدی");
        makeWindow();
        show();
        for (const QString &column : kNameFields) {
            QLineEdit *name = box(column);
            name->setText(QStringLiteral("رضا"));
            const QImage drawn = name->grab().toImage();
            // The background is sampled at the middle of row 3, just inside the frame.
            const QColor background = drawn.pixelColor(drawn.width() / 2, 3);
            int left = drawn.width(), right = -1;
            // Scans inside a 3 px margin so the frame is not counted; any pixel more than 80 grey
            // levels darker than the background counts as text.
            for (int x = 3; x < drawn.width() - 3; ++x)
                for (int y = 3; y < drawn.height() - 3; ++y)
                    if (qGray(drawn.pixel(x, y)) < qGray(background.rgb()) - 80) {
                        left = qMin(left, x);
                        right = qMax(right, x);
                    }
            QVERIFY2(right >= 0, qPrintable(column));
            // The text must start within 12 px of the left edge and end before the middle, meaning
            // it is drawn left-aligned even though it is Persian.
            QVERIFY2(left < 12 && right < drawn.width() / 2,
                     qPrintable(QStringLiteral("%1: text drawn from x %2 to %3 of %4").arg(column).arg(left).arg(right).arg(drawn.width())));
        }
    }

private:
    // Gives the box the focus first, so typing goes where the window expects it.
    void clearAndTypeName(const QString &column, const QString &text)
    {
        box(column)->setFocus();
        test::clearAndType(box(column), text);
    }
};

QTEST_MAIN(FixedInformationTest)
#include "fixed_information_test.moc"
