/*
 * Builds the credit source register from a filled-in RegisterWindow description, so the base
 * window supplies the grid, entry panel, filter, sorting and save steps. Each time the window is
 * shown, the base show steps run first. The table is then emptied and rewritten from the fixed
 * credit source list, and the counter is set again. The register overrides the required-value
 * check, the duplicate message, the report preview and grid focus after the browse layout. It also
 * offers a password prompt that answers whether access is granted.
 */
#include "ui/registers/credit_source_register.h"

#include "data/agency/credit_source_list.h"
#include "data/services/access_code.h"
#include "data/services/messages.h"
#include "data/store/columns.h"
#include "data/store/dataset.h"
#include "reports/report_documents.h"
#include "ui/app_context.h"
#include "ui/colours.h"
#include "ui/record_grid.h"

#include <QLineEdit>

namespace vajh {
namespace {

RegisterWindow::Description creditSourceRegister()
{
    RegisterWindow::Description d;
    d.name = CreditSourceRegister::kObjectName;
    d.heading = QStringLiteral("ليست منابع اعتباري");
    d.clientSize = QSize(679, 582);
    d.background = Colours::kSourceRegisterBackground;
    d.table = CreditSourceTable::kName;
    d.columns = {kRowKey, CreditSourceTable::kCode, CreditSourceTable::kTitle};
    // Unlike the base default, KeyAndChangedColumns, updates of this table use the key alone as
    // their criteria.
    d.updateCriteria = Dataset::UpdateCriteria::KeyOnly;
    d.initialSort = CreditSourceTable::kCode;
    d.keyField = CreditSourceTable::kCode;
    d.titleField = CreditSourceTable::kTitle;
    // Order matters: the base window treats the first box as the key box and the second as the
    // title box.
    d.entryBoxes = {
        // The code is a whole number: the box takes digits and a leading minus sign only.
        {CreditSourceRegister::Widgets::kCode, CreditSourceTable::kCode, QStringLiteral("كد منبع"), false, 110, {}, {},
         true, QStringLiteral("-?[0-9]{0,9}")},
        {CreditSourceRegister::Widgets::kTitle, CreditSourceTable::kTitle, QStringLiteral("عنوان منبع"), false, 420},
    };
    d.gridColumns = {
        {CreditSourceTable::kCode, QStringLiteral("كد منبع"), 88},
        {CreditSourceTable::kTitle, QStringLiteral("عنوان منبع"), 480},
    };
    // The code compares whole; the title is contained.
    d.filterRows = {
        {CreditSourceRegister::Widgets::kKeyFilter, QStringLiteral("كد منبع"), CreditSourceTable::kCode,
         FilterPanel::equals(QStringLiteral(" ="))},
        {CreditSourceRegister::Widgets::kTitleFilter, QStringLiteral("عنوان منبع"), CreditSourceTable::kTitle,
         FilterPanel::contains(QStringLiteral("  like "))},
    };
    d.filterCaptionBackground = Colours::kSourceFilterCaption;
    d.cancelCaption = QStringLiteral("Esc انصراف");
    // The empty middle entry becomes a separator between the two sort choices.
    d.sortEntries = {
        {QStringLiteral("&مرتب سازي براساس - كد منبع "), CreditSourceTable::kCode},
        {},
        {QStringLiteral("&مرتب سازي براساس - عنوان منبع         "), CreditSourceTable::kTitle},
    };
    return d;
}

} // namespace

CreditSourceRegister::CreditSourceRegister(AppContext &context, QWidget *parent) : RegisterWindow(context, creditSourceRegister(), parent)
{
}

void CreditSourceRegister::showSteps()
{
    // The base steps reopen the table before the refill writes into it. The counter is then set
    // again because the refill changes the row count.
    RegisterWindow::showSteps();
    refillSources();
    updateCounter();
}

void CreditSourceRegister::refillSources()
{
    // A filter would hide rows from the emptying; the list is written whole in any case.
    if (!records().filter().isEmpty())
        records().setFilter(QString());
    // The emptying runs twice. Each pass goes back to the first row and removes it until the
    // dataset reports eof.
    for (int pass = 0; pass < 2; ++pass) {
        records().first();
        while (!records().eof()) {
            records().first();
            records().remove();
        }
    }
    for (const CreditSource &source : fixedCreditSources()) {
        records().append();
        // The numeric code is written as its decimal text. For example, code 12 is stored as "12".
        records().setValue(CreditSourceTable::kCode, QString::number(source.code));
        records().setValue(CreditSourceTable::kTitle, source.title);
        records().post();
    }
    // Appended rows stand at the end until the order is applied again; the chosen order stays.
    records().setSort(records().sort());
    records().first();
}

bool CreditSourceRegister::accessGranted()
{
    QString typed;
    const bool answered = context().messages().inputText(QStringLiteral("رمز عبور را وارد كنيد"),
                                                         QStringLiteral(": رمز عبور"), typed, true);
    // Access is granted only when the prompt was answered and the typed text passes the check. A
    // cancelled prompt also gets the wrong-password message.
    if (answered && AccessCode::check(context().settings(), typed))
        return true;
    context().messages().info(QStringLiteral("رمز عبور اشتباه ميباشد"));
    return false;
}

QString CreditSourceRegister::requiredValuesMessage(const QVariantMap &values) const
{
    const QVariant code = values.value(CreditSourceTable::kCode);
    // The code must be present and positive. The entry box lets "-5" or "0" be typed, but both are
    // refused here, as is an empty title.
    const bool hasCode = !code.isNull() && code.toLongLong() > 0;
    if (hasCode && !values.value(CreditSourceTable::kTitle).toString().isEmpty())
        return {};
    return QStringLiteral("لطفا كدمنبع و عنوان منبع را وارد كنيد");
}

QString CreditSourceRegister::duplicateMessage() const
{
    return QStringLiteral("كد منبع تكراري ميباشد");
}

void CreditSourceRegister::previewReport(const QString &title, const QString &date)
{
    const ReportTable sources = ReportTable::fromDataset(
        records(), {kRowKey, CreditSourceTable::kCode, CreditSourceTable::kTitle});
    // The report is shown with this window as its parent.
    context().showReport(QLatin1String(ReportDocuments::kSources),
                         ReportDocuments::sourcesList(sources, title, date),
                         0, this);
}

void CreditSourceRegister::afterBrowseLayout()
{
    // After the button bar returns, keyboard focus goes back to the grid.
    focusGrid();
}

} // namespace vajh
