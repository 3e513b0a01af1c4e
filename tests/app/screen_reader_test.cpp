/*
 * Builds every window the app registers, plus a report preview with every tool and a folder
 * chooser, and inspects them through QAccessible as a screen reader would. initTestCase makes all
 * of them once, so every slot works on the same widgets, and cleanupTestCase tears them down in
 * reverse order. The helpers in the unnamed namespace decide which widgets a reader stops on, skip
 * the inner parts of those, and read each accessible name. describe turns a widget into one
 * failure line, so a report points at the exact window, object and class.
 */
#include "support/test_context.h"
#include "support/test_store.h"

#include "app/startup.h"
#include "reports/report_layout.h"
#include "ui/registers/credit_source_register.h"
#include "ui/registers/picker_window.h"
#include "ui/registers/project_picker.h"
#include "ui/registers/project_register.h"
#include "ui/register_window.h"
#include "ui/requests/fund_request_editor.h"
#include "ui/app_context.h"
#include "ui/folder_chooser.h"
#include "ui/reports/report_preview.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QtTest>

#include <memory>

using namespace vajh;

namespace {

// The controls a screen reader stops on. Their inner parts (a grid's header, a combo box's list,
// a cell's editor) are named by the control they belong to.
bool isInput(const QWidget *widget)
{
    // Only line edits, combo boxes, item views, buttons and spin boxes count, so labels and plain
    // container widgets are never required to carry a name.
    return qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QComboBox *>(widget)
           || qobject_cast<const QAbstractItemView *>(widget) || qobject_cast<const QAbstractButton *>(widget)
           || qobject_cast<const QAbstractSpinBox *>(widget);
}

bool isPartOfAnotherInput(const QWidget *widget, const QWidget *window)
{
    // Walks up the parents and stops before the window itself; an input inside another input, such
    // as the line edit of an editable QComboBox, returns true and is covered by its owner's name.
    for (const QWidget *up = widget->parentWidget(); up && up != window; up = up->parentWidget())
        if (isInput(up))
            return true;
    return false;
}

QString accessibleName(QWidget *widget)
{
    // A widget with no accessible interface gives an empty name, and the trim makes a name of only
    // blanks empty too, so both are reported as unnamed.
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name).trimmed() : QString();
}

QString describe(const QWidget *widget)
{
    // The window's object name, the widget's object name, then the class name in parentheses.
    return QStringLiteral("%1 %2 (%3)").arg(widget->window()->objectName(), widget->objectName(),
                                            QLatin1String(widget->metaObject()->className()));
}

// A function key standing alone or beside the words of a caption.
const QRegularExpression kKeyName(QStringLiteral("(?<![A-Za-z0-9])(F[0-9]+|Esc|Enter)(?![A-Za-z0-9])"));

} // namespace

// Every window of the run, the report preview and the folder chooser, walked through QAccessible:
// every input has a name, a button's name says what it does rather than which key does it, and
// every box and combo box of the windows is linked to the label that captions it.
class ScreenReaderTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TestStore> m_store;
    std::unique_ptr<test::TestContext> m_ctx;
    std::unique_ptr<ReportPreview> m_preview;
    std::unique_ptr<FolderChooser> m_chooser;
    // Taken from the context once in initTestCase; the preview and chooser are held apart and are
    // joined to this list only in everyInputIsNamed.
    QList<QWidget *> m_windows;

private Q_SLOTS:
    void initTestCase()
    {
        // The store is made before the context and its windows, and cleanupTestCase resets it
        // last.
        m_store = std::make_unique<test::TestStore>();
        m_ctx = std::make_unique<test::TestContext>();
        Startup::createWindows(m_ctx->context);
        // createWindows alone makes only the start window (startup_test checks this);
        // createAllWindows makes the rest so windows() lists every one.
        m_ctx->context.createAllWindows();
        m_windows = m_ctx->context.windows();
        // An empty report with every tool flag set, so each toolbar control the preview can have
        // exists and is checked.
        m_preview = std::make_unique<ReportPreview>(PreparedReport(), ReportPreview::Print | ReportPreview::Zoom
                                                                          | ReportPreview::Navigate | ReportPreview::Search
                                                                          | ReportPreview::Tools | ReportPreview::Open
                                                                          | ReportPreview::Workbook);
        m_chooser = std::make_unique<FolderChooser>("پوشه", "پوشه را انتخاب کنید", m_store->folder());
        // The context registers thirteen windows; fewer than twelve here would mean some were
        // never made and would escape both checks.
        QVERIFY(m_windows.size() >= 12);
    }

    void cleanupTestCase()
    {
        m_chooser.reset();
        m_preview.reset();
        // The context's windows are deleted while the context still exists, then the context and
        // the store go.
        m_ctx->context.deleteWindows();
        m_ctx.reset();
        m_store.reset();
    }

    void everyInputIsNamed()
    {
        QStringList unnamed, keyNamed;
        // The preview and chooser join the naming check only; everyBoxHasItsLabel walks m_windows
        // alone.
        for (QWidget *window : m_windows + QList<QWidget *>{m_preview.get(), m_chooser.get()}) {
            for (QWidget *widget : window->findChildren<QWidget *>()) {
                // Only outermost inputs are checked, so a grid's header or a combo box's list
                // needs no name of its own.
                if (!isInput(widget) || isPartOfAnotherInput(widget, window))
                    continue;
                const QString name = accessibleName(widget);
                // Every offender is collected instead of failing on the first, and the failure
                // message lists them one per line.
                if (name.isEmpty())
                    unnamed.append(describe(widget));
                else if (qobject_cast<QAbstractButton *>(widget) && name.contains(kKeyName))
                    keyNamed.append(describe(widget) + QStringLiteral(": ") + name);
            }
        }
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join('\n')));
        QVERIFY2(keyNamed.isEmpty(), qPrintable(keyNamed.join('\n')));
    }

    void everyBoxHasItsLabel()
    {
        QStringList unlinked;
        for (QWidget *window : std::as_const(m_windows)) {
            QList<QWidget *> buddies;
            // Buddies of every label in the window are gathered first, so each box is matched
            // against all captions whatever their order.
            for (QLabel *label : window->findChildren<QLabel *>())
                if (label->buddy())
                    buddies.append(label->buddy());
            for (QWidget *widget : window->findChildren<QWidget *>()) {
                // Only line edits and combo boxes need a captioning label; buttons, grids and spin
                // boxes are not checked here.
                const bool box = qobject_cast<QLineEdit *>(widget) || qobject_cast<QComboBox *>(widget);
                if (box && !isPartOfAnotherInput(widget, window) && !buddies.contains(widget))
                    unlinked.append(describe(widget));
            }
        }
        QVERIFY2(unlinked.isEmpty(), qPrintable(unlinked.join('\n')));
    }

    // The picker and function-key buttons, by what the reader says.
    void keyButtonsSayWhatTheyDo_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        using Editor = FundRequestEditor;
        using Register = RegisterWindow::Widgets;
        // Each row gives a window and a button by object name, then the expected accessible Name
        // and Description; the key is expected only in the description.
        QTest::newRow("editor's source picker") << QString(Editor::kObjectName) << QString(Editor::Widgets::kSourcePicker)
                                                << "انتخاب منبع اعتباری" << "کلید F1";
        QTest::newRow("editor's request list") << QString(Editor::kObjectName) << QString(Editor::Widgets::kRequestList)
                                               << "انتخاب درخواست از فهرست درخواست ها" << "کلید F1";
        QTest::newRow("editor's save") << QString(Editor::kObjectName) << QString(Editor::Widgets::kSave) << "ثبت" << "کلید F2";
        QTest::newRow("project register's source picker") << QString(ProjectRegister::kObjectName)
                                                          << QString(ProjectRegister::Widgets::kPickSource)
                                                          << "انتخاب منبع اعتباری" << "کلید F1";
        QTest::newRow("project register's project picker") << QString(ProjectRegister::kObjectName)
                                                           << QString(ProjectRegister::Widgets::kPickProject) << "انتخاب طرح"
                                                           << "کلید F1";
        QTest::newRow("register's print") << QString(CreditSourceRegister::kObjectName) << QString(Register::kPrint) << "چاپ"
                                          << "کلید F12";
        QTest::newRow("register's cancel, key run into the word") << QString(ProjectRegister::kObjectName)
                                                                  << QString(Register::kCancel) << "انصراف" << "کلید Esc";
        QTest::newRow("picker's accept") << QString(ProjectPicker::kObjectName) << QString(PickerWindow::Widgets::kAccept)
                                         << "قبول" << "کلید Enter";
    }

    // The register's save button selects a record while searching: the reader says so.
    void saveButtonIsNamedByItsCaptionOfTheMoment()
    {
        // The register is shown modally before its mode is changed, and the save button is found
        // by its object name.
        auto *projects = m_ctx->context.window<ProjectRegister>(ProjectRegister::kObjectName);
        AppContext::showModal(projects);
        auto *save = projects->findChild<QAbstractButton *>(RegisterWindow::Widgets::kSave);
        projects->startSearch();
        // In search mode the save button's accessible name follows its current caption, not a
        // fixed text.
        QCOMPARE(QAccessible::queryAccessibleInterface(save)->text(QAccessible::Name), QString("انتخاب ركورد"));
        // Search is left before a new record is started, so the second name comes from the
        // new-record mode alone.
        projects->exitOrCancel();
        projects->startNew();
        QCOMPARE(QAccessible::queryAccessibleInterface(save)->text(QAccessible::Name), QString("ثبت"));
        projects->exitOrCancel();
        // Hidden again, so the shared window is no longer shown when later slots use it.
        projects->hide();
    }

    void keyButtonsSayWhatTheyDo()
    {
        QFETCH(QString, window);
        QFETCH(QString, button);
        QFETCH(QString, name);
        QFETCH(QString, description);
        // The context returns the window by object name; QVERIFY fails the row if the name is
        // unknown.
        QWidget *shown = m_ctx->context.window(window);
        QVERIFY(shown);
        auto *found = shown->findChild<QAbstractButton *>(button);
        // The failure message names the missing button.
        QVERIFY2(found, qPrintable(button));
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(found);
        QCOMPARE(face->text(QAccessible::Name), name);
        QCOMPARE(face->text(QAccessible::Description), description);
    }
};

// QTEST_MAIN builds a QApplication, which the widgets here need.
QTEST_MAIN(ScreenReaderTest)
#include "screen_reader_test.moc"
