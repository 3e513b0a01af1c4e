#include "ui/registers/project_register.h"

#include "ui/app_context.h"
#include "data/dataset.h"
#include "data/filter_expression.h"
#include "data/messages.h"
#include "ui/registers/distinct_project_picker.h"
#include "ui/registers/picker_window.h"
#include "ui/registers/source_picker.h"
#include "reports/report_documents.h"
#include "ui/colours.h"
#include "ui/record_grid.h"
#include "ui/run_guarded.h"

#include <QFrame>
#include <QLineEdit>
#include <QPushButton>

namespace vajh {
namespace {

const int kBackground = 12895428;
const int kFilterLabelColour = 9160133;

RegisterWindow::Description projectRegister()
{
    RegisterWindow::Description d;
    d.name = QStringLiteral("Tform6");
    d.heading = QStringLiteral("معرفی طرح ها");
    d.clientSize = QSize(750, 598);
    d.background = toolkitColour(kBackground);
    d.table = QStringLiteral("list_tarh");
    d.columns = {QStringLiteral("ID"), QStringLiteral("Cod_manb"), QStringLiteral("onvan_manb"),
                 QStringLiteral("cod_tarh"), QStringLiteral("onvan_tarh")};
    d.updateCriteria = Dataset::UpdateCriteria::KeyOnly;
    d.initialSort = QStringLiteral("cod_manb;cod_tarh");
    d.keyField = QStringLiteral("cod_tarh");
    d.titleField = QStringLiteral("onvan_tarh");
    // Enter walks number, title, source, then saves.
    d.entryBoxes = {
        {QStringLiteral("DBEdit8"), QStringLiteral("cod_tarh"), QStringLiteral("شماره طرح"), false, 120,
         QStringLiteral("BitBtn2")},
        {QStringLiteral("DBEdit9"), QStringLiteral("onvan_tarh"), QStringLiteral("عنوان طرح"), false, 300},
        {QStringLiteral("DBEdit1"), QStringLiteral("onvan_manb"), QStringLiteral("منبع اعتباري"), true, 170,
         QStringLiteral("BitBtn16")},
    };
    d.savedFields = {QStringLiteral("cod_tarh"), QStringLiteral("onvan_tarh"), QStringLiteral("Cod_manb"),
                     QStringLiteral("onvan_manb")};
    d.gridColumns = {
        {QStringLiteral("cod_tarh"), QStringLiteral("شماره طرح"), 127},
        {QStringLiteral("onvan_tarh"), QStringLiteral("عنوان طرح"), 345},
        {QStringLiteral("onvan_manb"), QStringLiteral("منبع اعتباري"), 176},
    };
    d.keyFilterLabel = QStringLiteral("شماره طرح");
    d.titleFilterLabel = QStringLiteral("عنوان طرح");
    d.keyFragment = QStringLiteral("cod_tarh like  ");
    d.titleFragment = QStringLiteral("onvan_tarh like ");
    d.keyConditionIsPattern = true;
    d.cancelCaption = QStringLiteral(" Escانصراف");
    d.sortEntries = {
        {QStringLiteral("&مرتب سازي براساس - شماره طرح "), QStringLiteral("cod_tarh")},
        {},
        {QStringLiteral("&مرتب سازي براساس - عنوان طرح         "), QStringLiteral("onvan_tarh")},
    };
    d.filterLabelColour = toolkitColour(kFilterLabelColour);
    d.filterPanelAtTop = true;
    return d;
}

} // namespace

ProjectRegister::ProjectRegister(AppContext &context, QWidget *parent) : RegisterWindow(context, projectRegister(), parent)
{
    m_pickProjectButton = findChild<QPushButton *>(QStringLiteral("BitBtn2"));
    m_pickSourceButton = findChild<QPushButton *>(QStringLiteral("BitBtn16"));
    connect(m_pickProjectButton, &QPushButton::clicked, this, [this] { pickExistingProject(); });
    connect(m_pickSourceButton, &QPushButton::clicked, this, [this] { pickSource(); });
    addKey(QStringLiteral("KeyF1"), QStringLiteral("f1"), Qt::Key_F1, [this] { pickForFocusedBox(); });
}

void ProjectRegister::showSteps()
{
    RegisterWindow::showSteps();
    // Whatever order the last visit chose, every showing lists the projects by number.
    records().setSort(QStringLiteral("cod_tarh"));
    records().first();
}

void ProjectRegister::pickForFocusedBox()
{
    if (sourceBox()->hasFocus())
        pickSource();
    else if (keyBox()->hasFocus())
        pickExistingProject();
}

void ProjectRegister::runPicker(PickerWindow *picker, const std::function<void(bool)> &resume)
{
    if (!picker || !sourceBox()->isEnabled())
        return;
    picker->setCallerMode(CallerMode::ProjectRegister, PickerTarget::intoRecord(records()));
    setEntryPanelVisible(false);
    connect(
        picker, &QDialog::finished, this,
        [this, resume](int result) {
            resume(result == QDialog::Accepted);
            setEntryPanelVisible(true);
        },
        Qt::SingleShotConnection);
    picker->showModal();
}

void ProjectRegister::pickSource()
{
    if (!sourceBox()->isEnabled())
        return;
    // The picker writes into the record, so the record must be in edit first.
    if (!runGuarded(context().messages(), [this] { records().edit(); }))
        return;
    runPicker(context().sourcePicker(), [this](bool) { sourceBox()->setFocus(); });
}

void ProjectRegister::pickExistingProject()
{
    runPicker(context().distinctProjectPicker(), [this](bool accepted) {
        if (accepted) {
            // The picked number and title replace whatever was typed into their boxes.
            keyBox()->setModified(false);
            titleBox()->setModified(false);
            loadEntryBoxes(true);
        }
        sourceBox()->setFocus();
    });
}

bool ProjectRegister::beforeEdit()
{
    if (records().isOpen() && records().recordCount() > 0 && !records().text(QStringLiteral("cod_tarh")).isEmpty()) {
        m_editStartSource = records().value(QStringLiteral("Cod_manb"));
        return true;
    }
    context().messages().info(QStringLiteral("ركوردي براي ويرايش وجود ندارد"));
    return false;
}

QString ProjectRegister::requiredValuesMessage(const QVariantMap &values) const
{
    for (const QString &field : {QStringLiteral("cod_tarh"), QStringLiteral("onvan_tarh"), QStringLiteral("Cod_manb"),
                                 QStringLiteral("onvan_manb")})
        if (values.value(field).toString().isEmpty())
            return QStringLiteral("لطفا شماره طرح و عنوان طرح و منبع اعتباري را وارد كنيد");
    return {};
}

QString ProjectRegister::duplicateFilter(const QVariantMap &values) const
{
    const QString number = QStringLiteral("cod_tarh = ") + FilterExpression::quoted(values.value(QStringLiteral("cod_tarh")).toString());
    const QVariant source = values.value(QStringLiteral("Cod_manb"));
    // A project without a source collides with a project of that number that has none either; a
    // column never equals itself only when it is empty.
    if (source.isNull())
        return number + QStringLiteral(" and not (cod_manb = cod_manb)");
    return number + QStringLiteral(" and cod_manb = ") + FilterExpression::quoted(QString::number(source.toLongLong()));
}

bool ProjectRegister::editChangesKey(const QVariant &key, const QVariantMap &values) const
{
    // The pair of number and source is what must stay unique, so a project moved to another source
    // must not land on a number that source already has.
    return RegisterWindow::editChangesKey(key, values) || values.value(QStringLiteral("Cod_manb")) != m_editStartSource;
}

QString ProjectRegister::duplicateMessage() const
{
    return QStringLiteral("شماره طرح تكراري ميباشد");
}

void ProjectRegister::afterDuplicateAppend(const QVariantMap &values)
{
    // Number and title come back for another try; the source is chosen again.
    records().setValue(QStringLiteral("cod_tarh"), values.value(QStringLiteral("cod_tarh")));
    records().setValue(QStringLiteral("onvan_tarh"), values.value(QStringLiteral("onvan_tarh")));
}

void ProjectRegister::previewReport(const QString &title, const QString &date)
{
    const ReportTable projects = ReportTable::fromDataset(
        records(), {QStringLiteral("ID"), QStringLiteral("Cod_manb"), QStringLiteral("onvan_manb"),
                 QStringLiteral("cod_tarh"), QStringLiteral("onvan_tarh")});
    context().showReport(QLatin1String(ReportDocuments::kProjects),
                         ReportDocuments::projectsList(projects, title, date),
                         ReportDocuments::pdfPath(QLatin1String(ReportDocuments::kProjects)), this);
}

void ProjectRegister::afterCancel()
{
    focusGrid();
}

} // namespace vajh
