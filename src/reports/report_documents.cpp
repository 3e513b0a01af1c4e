#include "reports/report_documents.h"

#include "data/connection.h"
#include "data/data_error.h"
#include "data/dataset.h"
#include "data/number_format.h"
#include "data/store_schema.h"
#include "reports/amount_sum.h"
#include "requests/amount_in_words.h"

#include <QDir>
#include <QFileInfo>

namespace vajh::ReportDocuments {
namespace {

const QString kLines = QStringLiteral("frxDBDataset1");
const QString kFixed = QStringLiteral("frxDBDataset2");

ReportData titled(const QString &table, const ReportTable &rows, const QString &headerText, const QString &dateText)
{
    ReportData data;
    data.tables.insert(table, rows);
    data.memos.insert(QStringLiteral("Memo1"), headerText);
    data.memos.insert(QStringLiteral("Memo7"), dateText);
    return data;
}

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

QString pdfPath(const QString &document, int requestNumber)
{
    const QString name = requestNumber > 0 ? QStringLiteral("%1-%2.pdf").arg(document).arg(requestNumber)
                                           : document + QStringLiteral(".pdf");
    return QFileInfo(Connection::storePath()).absoluteDir().filePath(name);
}

ReportData sourcesList(const ReportTable &sources, const QString &headerText, const QString &dateText)
{
    return titled(QStringLiteral("frxDBDataset2"), sources, headerText, dateText);
}

ReportData projectsList(const ReportTable &projects, const QString &headerText, const QString &dateText)
{
    return titled(QStringLiteral("frxDBDataset1"), projects, headerText, dateText);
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
    AmountSum sum;
    for (int row = 0; row < lines.rows.size(); ++row)
        sum.add(printableAmount(lines.value(row, QStringLiteral("mablagh_darkhasti"))));
    return sum.total();
}

ReportData letter(const ReportTable &lines, const ReportTable &fixedInfo, const QString &headerText)
{
    const qlonglong total = requestTotal(lines);
    if (qAbs(total) > kLargestAmountInWords)
        throw DataError(QStringLiteral("جمع درخواست (%1 ریال) بیش از 15 رقم دارد و به حروف نوشته نمی شود؛ "
                                       "نامه چاپ نشد")
                            .arg(formatThousands(total)));
    ReportData data;
    data.tables.insert(kLines, lines);
    data.tables.insert(kFixed, fixedInfo);
    data.memos.insert(QStringLiteral("Memo37"), formatThousands(total));
    data.memos.insert(QStringLiteral("Memo39"), AmountInWords(total));
    data.memos.insert(QStringLiteral("Memo32"), headerText);
    return data;
}

ReportTable storeSources()
{
    return read(QStringLiteral("list_manb"), {QStringLiteral("ID"), QStringLiteral("Cod_manb"), QStringLiteral("onvan_manb")},
                {}, QStringLiteral("Cod_manb"));
}

ReportTable storeProjects()
{
    return read(QStringLiteral("list_tarh"),
                {QStringLiteral("ID"), QStringLiteral("Cod_manb"), QStringLiteral("onvan_manb"), QStringLiteral("cod_tarh"),
                 QStringLiteral("onvan_tarh")},
                {}, QStringLiteral("cod_tarh"));
}

ReportTable storeAbsorptionProjects(bool markedOnly, bool byCreditSource)
{
    return read(QStringLiteral("list_tarh"),
                {QStringLiteral("ID"), QStringLiteral("Cod_manb"), QStringLiteral("onvan_manb"), QStringLiteral("cod_tarh"),
                 QStringLiteral("onvan_tarh"), QStringLiteral("jazb"), QStringLiteral("tik")},
                markedOnly ? QStringLiteral("tik = 1") : QString(),
                byCreditSource ? QStringLiteral("Cod_manb") : QStringLiteral("cod_tarh"));
}

ReportTable storeFixedInfo()
{
    return read(QStringLiteral("masolin"), {}, {}, {});
}

ReportTable storeRequestLines(int year, int number)
{
    if (!StoreSchema::isValidYear(year))
        throw DataError(QStringLiteral("'%1' is not a fiscal year").arg(year));
    return read(StoreSchema::requestTableName(year),
                {QStringLiteral("ID"), QStringLiteral("Cod_manb"), QStringLiteral("onvan_manb"), QStringLiteral("cod_tarh"),
                 QStringLiteral("onvan_tarh"), QStringLiteral("sh_darkhast"), QStringLiteral("tarikh"),
                 QStringLiteral("sh_hesab"), QStringLiteral("name_bank"), QStringLiteral("shobe"),
                 QStringLiteral("mablagh_darkhasti")},
                QStringLiteral("sh_darkhast = ") + QString::number(number), {});
}

ReportTable storeRequests(int year)
{
    if (!StoreSchema::isValidYear(year))
        throw DataError(QStringLiteral("'%1' is not a fiscal year").arg(year));
    const QString table = StoreSchema::requestTableName(year);
    Dataset dataset;
    dataset.setQuery(QStringLiteral("SELECT DISTINCT sh_darkhast,tarikh,Cod_manb,onvan_manb FROM         ") + table
                         + QStringLiteral(" order by sh_darkhast"),
                     table);
    dataset.open();
    return ReportTable::fromDataset(dataset);
}

int storeFiscalYear()
{
    const ReportTable fixed = storeFixedInfo();
    return fixed.rows.isEmpty() ? 0 : fixed.value(0, QStringLiteral("sal")).toInt();
}

} // namespace vajh::ReportDocuments
