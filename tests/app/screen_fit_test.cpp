#include "support/test_context.h"
#include "support/test_store.h"

#include "app/startup.h"
#include "data/services/persian_date.h"
#include "data/store/columns.h"
#include "demo/demo_agency.h"
#include "reports/report_documents.h"
#include "reports/report_layout.h"
#include "reports/report_template.h"
#include "ui/absorption/absorption_register.h"
#include "ui/absorption/absorption_report_options.h"
#include "ui/app_context.h"
#include "ui/dialog_messages.h"
#include "ui/folder_chooser.h"
#include "ui/pictured_window.h"
#include "ui/registers/credit_source_register.h"
#include "ui/registers/distinct_project_picker.h"
#include "ui/registers/fixed_information.h"
#include "ui/registers/project_picker.h"
#include "ui/registers/project_register.h"
#include "ui/registers/source_picker.h"
#include "ui/reports/report_preview.h"
#include "ui/requests/fund_request_editor.h"
#include "ui/requests/request_list.h"
#include "ui/sign_in.h"
#include "ui/start/main_menu.h"
#include "ui/start/start_window.h"
#include "ui/wait_dialog.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

#include <memory>

using namespace vajh;

namespace {

// What the clerk must be able to reach: buttons and the boxes typed into.
bool mustBeReachable(const QWidget *widget)
{
    return qobject_cast<const QAbstractButton *>(widget) || qobject_cast<const QLineEdit *>(widget)
           || qobject_cast<const QComboBox *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget);
}

// A box's or a button's own parts (the line of a combo box, a grid's corner button) go with it.
bool isPartOfAnother(const QWidget *widget, const QWidget *window)
{
    for (const QWidget *up = widget->parentWidget(); up && up != window; up = up->parentWidget())
        if (mustBeReachable(up) || qobject_cast<const QAbstractItemView *>(up))
            return true;
    return false;
}

// The smallest size the widget's layout owes it (as Qt's layouts reckon it); below it, a caption or
// a box is cut.
QSize owedSize(const QWidget *widget)
{
    const QSizePolicy policy = widget->sizePolicy();
    const QSize hint = widget->sizeHint();
    const QSize least = widget->minimumSizeHint();
    const auto owed = [](QSizePolicy::Policy p, int hinted, int smallest) {
        if (p == QSizePolicy::Ignored)
            return 0;
        return (p & QSizePolicy::ShrinkFlag) ? smallest : qMax(hinted, smallest);
    };
    QSize size(owed(policy.horizontalPolicy(), hint.width(), least.width()),
               owed(policy.verticalPolicy(), hint.height(), least.height()));
    if (widget->minimumWidth() > 0)
        size.setWidth(widget->minimumWidth());
    if (widget->minimumHeight() > 0)
        size.setHeight(widget->minimumHeight());
    return size.boundedTo(widget->maximumSize());
}

// The scroll area whose scrolled content `child` is, when `up` is that area's viewport.
const QScrollArea *scrollingTo(const QWidget *up, const QWidget *child)
{
    const auto *area = up->parentWidget() ? qobject_cast<const QScrollArea *>(up->parentWidget()) : nullptr;
    return area && area->viewport() == up && area->widget() == child ? area : nullptr;
}

// Why the widget cannot be seen whole in its window, or empty: each widget it lies in must hold it
// whole, except a scroll area that can scroll it into view.
QString whyHidden(const QWidget *widget, const QWidget *window)
{
    QRect rect(QPoint(0, 0), widget->size());
    if (rect.width() < owedSize(widget).width() || rect.height() < owedSize(widget).height())
        return QStringLiteral("squeezed to %1x%2").arg(rect.width()).arg(rect.height());
    const QWidget *child = widget;
    for (const QWidget *up = widget->parentWidget(); up; child = up, up = up->parentWidget()) {
        rect.translate(child->pos());
        if (const QScrollArea *area = scrollingTo(up, child)) {
            // The area scrolls the widget into view: from here on, what must be seen is the view.
            const QSize beyond = child->size() - up->size();
            const auto reaches = [](const QScrollBar *bar, int needed) {
                return needed <= 0 || (bar->isVisible() && bar->maximum() >= needed);
            };
            if (!reaches(area->horizontalScrollBar(), beyond.width()) || !reaches(area->verticalScrollBar(), beyond.height()))
                return QStringLiteral("outside %1, which the clerk cannot scroll that far").arg(area->objectName());
            if (rect.width() > up->width() || rect.height() > up->height())
                return QStringLiteral("larger than the view of %1").arg(area->objectName());
            rect = QRect(QPoint(0, 0), up->size());
        } else if (!QRect(QPoint(0, 0), up->size()).contains(rect)) {
            return QStringLiteral("cut by %1 (%2)").arg(up->objectName(), QLatin1String(up->metaObject()->className()));
        }
        if (up == window)
            break;
    }
    return {};
}

QString describe(const QWidget *widget)
{
    const QString name = widget->objectName().isEmpty() ? QLatin1String(widget->metaObject()->className())
                                                        : widget->objectName();
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget); button && !button->text().isEmpty())
        return QStringLiteral("%1 «%2»").arg(name, button->text());
    return name;
}

} // namespace

// Every window of the run, its export panels, the report preview and the dialogs over the windows,
// shown on the screen the test process runs on (the offscreen platform's screen, see
// CMakeLists.txt): whole on the screen, at its designed size where the screen holds it, and every
// button and box in view or scrollable into view, none cut.
class ScreenFitTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TestStore> m_store;
    std::unique_ptr<test::TestContext> m_ctx;
    std::unique_ptr<QWidget> m_dialog; // the row's own dialog, when it is not a window of the run

    struct Row
    {
        QString name;
        QSize designed; // client size; none for Qt's own dialogs
        bool exportPanel = false;
    };

    // Every window of the run, its export panels, the preview, the folder chooser and Qt's boxes.
    static QList<Row> rows()
    {
        return {
            {StartWindow::kObjectName, {400, 450}},
            {MainMenu::kObjectName, {665, 461}},
            {CreditSourceRegister::kObjectName, {679, 582}},
            {WaitDialog::kObjectName, {221, 72}},
            {ProjectRegister::kObjectName, {750, 598}},
            {SourcePicker::kObjectName, {500, 460}},
            {AbsorptionRegister::kObjectName, {1021, 584}},
            {AbsorptionRegister::kObjectName, {1021, 584}, true},
            {FundRequestEditor::kObjectName, {900, 640}},
            {FundRequestEditor::kObjectName, {900, 640}, true},
            {ProjectPicker::kObjectName, {730, 520}},
            {AbsorptionReportOptions::kObjectName, {349, 479}},
            {RequestList::kObjectName, {720, 520}},
            {DistinctProjectPicker::kObjectName, {560, 520}},
            {FixedInformationWindow::kObjectName, {425, 468}},
            {QStringLiteral("ReportPreview"), {1000, 720}},
            {QStringLiteral("FolderChooser"), {420, 460}},
            {QStringLiteral("QuestionBox"), {}},
            {QStringLiteral("MessageBox"), {}},
        };
    }

    AppContext &context() { return m_ctx->context; }

    static QString scaleName()
    {
        const QByteArray factor = qgetenv("QT_SCALE_FACTOR");
        return QStringLiteral("%1 %").arg(qRound((factor.isEmpty() ? 1.0 : factor.toDouble()) * 100));
    }

    static void settle(QWidget *window)
    {
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTest::qWait(20);
    }

    // Shows what the row names, as the clerk meets it, and gives the window it is in.
    QWidget *show(const QString &name, bool exportPanel)
    {
        if (name == QLatin1String("ReportPreview")) {
            const PreparedReport pages = ReportLayout::prepare(
                ReportTemplate::load(ReportDocuments::kProjects),
                ReportDocuments::projectsList(ReportDocuments::storeProjects(), context().signedIn().headerText, "1405/09/21"));
            // Every button a preview can have, so the widest bar.
            m_dialog = std::make_unique<ReportPreview>(pages, ReportPreview::Print | ReportPreview::Zoom | ReportPreview::Navigate
                                                                  | ReportPreview::Search | ReportPreview::Tools
                                                                  | ReportPreview::Open | ReportPreview::Workbook);
        } else if (name == QLatin1String("FolderChooser")) {
            m_dialog = std::make_unique<FolderChooser>("تولید فایل درخواست وجه", "پوشه را انتخاب کنید", m_store->folder());
        } else if (name == QLatin1String("QuestionBox")) {
            m_dialog = DialogMessages::questionBox(QStringLiteral("آيا رکورد فعلي حذف شود ؟"));
        } else if (name == QLatin1String("MessageBox")) {
            // A long message, as a store the engine refuses gives.
            m_dialog = std::make_unique<QMessageBox>(
                QMessageBox::Critical, QStringLiteral("سامانه"),
                QStringLiteral("فایل اطلاعات باز نشد. نسخه های پشتیبان در پوشه backups کنار فایل اطلاعات است و با "
                               "vajh-tool restore بازگردانده می شود. [database disk image is malformed: the store's "
                               "pages do not add up, and the engine stopped reading at page 4711 of 9000]"),
                QMessageBox::Ok);
        }
        if (m_dialog) {
            m_dialog->show();
            return m_dialog.get();
        }
        QWidget *window = context().window(name);
        if (!window)
            return nullptr;
        auto *pictured = dynamic_cast<PicturedWindow *>(window);
        if (pictured)
            pictured->prepareSnapshot();
        AppContext::showModal(window);
        if (exportPanel && pictured)
            pictured->showExportPanel();
        return window;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_store = std::make_unique<test::TestStore>(1406);
        m_ctx = std::make_unique<test::TestContext>();
        const JalaliDate today = PersianDate::fromGregorian(m_ctx->clock.now().date());
        DemoAgency::fill(today);
        SignIn signIn = SignIn::of(DemoAgency::agencyCode());
        signIn.fiscalYear = today.year;
        context().signIn(signIn);
        Startup::createWindows(context());
        context().startWindow()->setProbeChecker({[] { return InternetProbe::SystemState::Online; }, nullptr});
        context().createAllWindows();
        if (auto *picker = context().projectPicker())
            picker->setSourceTitle(ReportDocuments::storeProjects().value(0, ProjectTable::kSourceTitle).toString());
    }

    void cleanupTestCase()
    {
        context().deleteWindows();
        m_ctx.reset();
        m_store.reset();
    }

    void cleanup()
    {
        for (QWidget *window : context().windows())
            window->hide();
        m_dialog.reset();
    }

    void fitsTheScreen_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("exportPanel");
        QTest::addColumn<QSize>("designed");
        for (const Row &row : rows())
            QTest::addRow("%s%s at %s", qPrintable(row.name), row.exportPanel ? " with its export panel" : "",
                          qPrintable(scaleName()))
                << row.name << row.exportPanel << row.designed;
    }

    void fitsTheScreen()
    {
        QFETCH(QString, name);
        QFETCH(bool, exportPanel);
        QFETCH(QSize, designed);
        QWidget *window = show(name, exportPanel);
        QVERIFY2(window, qPrintable(name));
        settle(window);

        const QRect room = window->screen()->availableGeometry();
        const QRect frame = window->frameGeometry();
        QVERIFY2(room.contains(frame), qPrintable(QStringLiteral("frame %1,%2 %3x%4 on a screen of %5x%6")
                                                      .arg(frame.x()).arg(frame.y()).arg(frame.width())
                                                      .arg(frame.height()).arg(room.width()).arg(room.height())));
        // The designed size wherever the screen holds it.
        const QMargins margins(window->x() - frame.x(), window->y() - frame.y(), frame.right() - window->geometry().right(),
                               frame.bottom() - window->geometry().bottom());
        if (designed.isValid() && room.size().shrunkBy(margins).expandedTo(designed) == room.size().shrunkBy(margins))
            QCOMPARE(window->size(), designed);

        QStringList hidden;
        for (QWidget *widget : window->findChildren<QWidget *>()) {
            if (!mustBeReachable(widget) || !widget->isVisibleTo(window) || isPartOfAnother(widget, window))
                continue;
            if (const QString why = whyHidden(widget, window); !why.isEmpty())
                hidden.append(describe(widget) + QStringLiteral(": ") + why);
        }
        QVERIFY2(hidden.isEmpty(), qPrintable(hidden.join('\n')));

        if (const QString pictures = qEnvironmentVariable("VAJH_SCREEN_FIT_PICTURES"); !pictures.isEmpty())
            window->grab().save(QStringLiteral("%1/%2%3-%4.png")
                                    .arg(pictures, name, exportPanel ? QStringLiteral("-export") : QString(),
                                         scaleName().chopped(2)));
    }

    // The preview opens with the page's whole width in view, whatever room the screen gives it.
    void previewOpensAtPageWidth()
    {
        auto *preview = static_cast<ReportPreview *>(show(QStringLiteral("ReportPreview"), false));
        settle(preview);
        auto *area = preview->findChild<QScrollArea *>(QStringLiteral("PageArea"));
        QVERIFY(area);
        const QWidget *page = area->widget();
        QVERIFY2(page->width() <= area->viewport()->width(),
                 qPrintable(QStringLiteral("page %1 in %2").arg(page->width()).arg(area->viewport()->width())));
        QVERIFY2(page->width() >= area->viewport()->width() - 40,
                 qPrintable(QStringLiteral("page %1 in %2").arg(page->width()).arg(area->viewport()->width())));
        QCOMPARE(area->horizontalScrollBar()->maximum(), 0);
    }

    // The table above names every window of the run.
    void everyWindowIsListed()
    {
        QStringList windows, listed;
        for (const QWidget *window : context().windows())
            windows.append(window->objectName());
        for (const Row &row : rows())
            if (context().window(row.name) && !listed.contains(row.name))
                listed.append(row.name);
        windows.sort();
        listed.sort();
        QCOMPARE(listed, windows);
    }
};

QTEST_MAIN(ScreenFitTest)
#include "screen_fit_test.moc"
