/*
 * Builds the data each printed document reads and the paths where previews keep their copies. The
 * list functions put one table under a dataset name and the header and date texts into two memos;
 * the letter also puts in its request total, in figures and in words. The store functions open a
 * Dataset on a store table with chosen columns, filter and sort, and copy its rows through
 * ReportTable::fromDataset. sheet passes a template and data to ReportSheet::prepare along with
 * the memos that head that document's pages. copyPath picks a PDF name that none of the three
 * kinds of copy already uses.
 */
#include "reports/report_documents.h"

#include "data/services/data_error.h"
#include "data/services/number_format.h"
#include "data/services/persian_date.h"
#include "data/store/columns.h"
#include "data/store/connection.h"
#include "data/store/dataset.h"
#include "data/store/store_schema.h"
#include "reports/prepared_report_file.h"
#include "reports/report_template.h"
#include "reports/workbook_file.h"
#include "requests/amount_in_words.h"
#include "requests/request_book.h"

#include <QDir>
#include <QFileInfo>

namespace vajh::ReportDocuments {
namespace {

// The letter's template finds its tables by these names: kLines holds the request's lines and
// kFixed the fixed information.
const QString kLines = QStringLiteral("frxDBDataset1");
const QString kFixed = QStringLiteral("frxDBDataset2");

// Header and date go into Memo1 and Memo7. ReportExpressions::resolve returns a filled memo as it
// stands, so these texts are never read as expressions.
ReportData titled(const QString &table, const ReportTable &rows, const QString &headerText, const QString &dateText)
{
    ReportData data;
    data.tables.insert(table, rows);
    data.memos.insert(QStringLiteral("Memo1"), headerText);
    data.memos.insert(QStringLiteral("Memo7"), dateText);
    return data;
}

// The same column list goes to fromDataset, so the table keeps the requested column order. An
// empty list copies every field of the dataset.
ReportTable read(const QString &table, const QStringList &columns, const QString &filter, const QString &sort)
{
    Dataset dataset;
    dataset.setTable(table, columns);
    dataset.open();
    dataset.setFilter(filter);
    dataset.setSort(sort);
    return ReportTable::fromDataset(dataset, columns);
}

} // namespace

QString copiesFolder()
{
    return QFileInfo(Connection::storePath()).absoluteDir().filePath(QStringLiteral("documents"));
}

QString copyPath(const QString &document, int requestNumber, const QDateTime &now)
{
    // For requestNumber 0 or below, no number is added. For "letter" and 37, the base starts
    // "letter-37-", followed by the date and the time as HHmmss.
    QString base = document;
    if (requestNumber > 0)
        base += QLatin1Char('-') + QString::number(requestNumber);
    base += QLatin1Char('-') + PersianDate::fileNameDate(now.date()) + QLatin1Char('-')
        + now.time().toString(QStringLiteral("HHmmss"));
    const QDir folder(copiesFolder());
    // A name counts as taken when any of the PDF, prepared-report or workbook files exists. A copy
    // of one kind therefore never lands beside a different document's copy of another kind.
    const auto taken = [&folder](const QString &name) {
        for (const char *suffix : {".pdf", PreparedReportFile::kSuffix, WorkbookFile::kSuffix})
            if (QFileInfo::exists(folder.filePath(name + QLatin1String(suffix))))
                return true;
        return false;
    };
    QString name = base;
    // Each candidate is built from the base and does not extend the previous one: base, base-2,
    // base-3, and so on, until one is free.
    for (int number = 2; taken(name); ++number)
        name = base + QLatin1Char('-') + QString::number(number);
    return folder.filePath(name + QStringLiteral(".pdf"));
}

QString workbookPath(const QString &pdfPath)
{
    const QFileInfo pdf(pdfPath);
    // completeBaseName keeps everything before the last dot. A PDF named "x-2.pdf" therefore gets
    // the workbook "x-2" plus the workbook suffix, in the same folder.
    return pdf.dir().filePath(pdf.completeBaseName() + QLatin1String(WorkbookFile::kSuffix));
}

ReportSheet sheet(const QString &document, const ReportData &data)
{
    // The memos that head the pages: the agency, the title, the date (the letter: its request's
    // number and date).
    if (document == QLatin1String(kLetter))
        return ReportSheet::prepare(ReportTemplate::load(document), data,
                                    {{QStringLiteral("Memo32")},
                                     {QStringLiteral("Memo1")},
                                     {QStringLiteral("Memo2")},
                                     {QStringLiteral("Memo5"), QStringLiteral("Memo6")},
                                     {QStringLiteral("Memo3"), QStringLiteral("Memo4")}},
                                    QStringLiteral("Memo1"));
    // Every document other than the letter passes these three heading groups and Memo18 as the
    // final argument.
    return ReportSheet::prepare(
        ReportTemplate::load(document), data,
        {{QStringLiteral("Memo1")}, {QStringLiteral("Memo18")}, {QStringLiteral("Memo6"), QStringLiteral("Memo7")}},
        QStringLiteral("Memo18"));
}

// The table's name must match the dataset of the template's MasterData band, because ReportLayout
// looks the master table up by that name. The sources template reads frxDBDataset2, while the
// other lists read frxDBDataset1.
ReportData sourcesList(const ReportTable &sources, const QString &headerText, const QString &dateText)
{
    return titled(QStringLiteral("frxDBDataset2"), sources, headerText, dateText);
}

ReportData projectsList(const ReportTable &projects, const QString &headerText, const QString &dateText)
{
    return titled(QStringLiteral("frxDBDataset1"), projects, headerText, dateText);
}

QStringList absorptionColumns()
{
    using namespace ProjectTable;
    // storeAbsorptionProjects reads exactly these columns in this order, so both absorption
    // templates see the same table.
    return {kRowKey, kSourceCode, kSourceTitle, kNumber, kTitle, kAbsorbed, kMark};
}

ReportData absorption(const ReportTable &projects, const QString &headerText, const QString &dateText)
{
    return titled(QStringLiteral("frxDBDataset1"), projects, headerText, dateText);
}

ReportData requestsList(const ReportTable &requests, const QString &headerText, const QString &dateText)
{
    return titled(QStringLiteral("frxDBDataset1"), requests, headerText, dateText);
}

qlonglong requestTotal(const ReportTable &lines)
{
    QVariantList amounts;
    amounts.reserve(lines.rows.size());
    // Amounts are taken by column name, in row order. A row without that column contributes
    // whatever value() returns for it.
    for (int row = 0; row < lines.rows.size(); ++row)
        amounts.append(lines.value(row, RequestTable::kAmount));
    return RequestBook::requestTotal(amounts);
}

ReportData letter(const ReportTable &lines, const ReportTable &fixedInfo, const QString &headerText)
{
    // The total is computed before anything is put into the data, so a throw from requestTotal
    // leaves no half-built letter.
    const qlonglong total = requestTotal(lines);
    ReportData data;
    data.tables.insert(kLines, lines);
    data.tables.insert(kFixed, fixedInfo);
    // Memo37 gets the thousands-grouped figure and Memo39 the words; ReportExpressions prints both
    // as they stand.
    data.memos.insert(QStringLiteral("Memo37"), formatThousands(total));
    data.memos.insert(QStringLiteral("Memo39"), AmountInWords(total));
    data.memos.insert(QStringLiteral("Memo32"), headerText);
    return data;
}

ReportTable storeSources()
{
    using namespace CreditSourceTable;
    return read(kName, {kRowKey, kCode, kTitle}, {}, kCode);
}

ReportTable storeProjects()
{
    using namespace ProjectTable;
    return read(kName, {kRowKey, kSourceCode, kSourceTitle, kNumber, kTitle}, {}, kNumber);
}

ReportTable storeAbsorptionProjects(bool markedOnly, bool byCreditSource)
{
    using namespace ProjectTable;
    // markedOnly filters on the mark column equal to 1. byCreditSource sorts by source code
    // instead of by project number.
    return read(kName, absorptionColumns(), markedOnly ? kMark + QStringLiteral(" = 1") : QString(),
                byCreditSource ? kSourceCode : kNumber);
}

ReportTable storeFixedInfo()
{
    // An empty column list, filter and sort read every field and row of the fixed information in
    // the dataset's own order.
    return read(FixedInformationTable::kName, {}, {}, {});
}

ReportTable storeRequestLines(int year, int number)
{
    // The year is checked before requestTableName turns it into a table name.
    if (!StoreSchema::isValidYear(year))
        throw DataError(QStringLiteral("'%1' is not a fiscal year").arg(year));
    using namespace RequestTable;
    // The filter keeps the lines of one request number; the empty sort leaves the dataset's order.
    return read(StoreSchema::requestTableName(year),
                {kRowKey, kSourceCode, kSourceTitle, kProjectNumber, kProjectTitle, kRequestNumber, kDate, kAccount,
                 kBank, kBranch, kAmount},
                kRequestNumber + QStringLiteral(" = ") + QString::number(number), {});
}

ReportTable storeRequests(int year)
{
    if (!StoreSchema::isValidYear(year))
        throw DataError(QStringLiteral("'%1' is not a fiscal year").arg(year));
    Dataset dataset;
    // openRequestList prepares the dataset. fromDataset, given no column list, copies all of its
    // fields.
    RequestBook::openRequestList(dataset, year);
    return ReportTable::fromDataset(dataset);
}

int storeFiscalYear()
{
    const ReportTable fixed = storeFixedInfo();
    // Only the first row counts. An empty fixed-information table gives 0.
    return fixed.rows.isEmpty() ? 0 : fixed.value(0, FixedInformationTable::kYear).toInt();
}

} // namespace vajh::ReportDocuments
