/*
 * Renders one named document from the store, as PDF by default or as an xlsx workbook. run checks
 * the output path, the format and an optional agency code, then picks the document by name. Each
 * branch gathers its rows through ReportDocuments into a ReportData, headed by the agency text and
 * today's print date. The requests list and the letter also need the fiscal year of the fixed
 * information. The same ReportData then goes either to a ReportSheet written by WorkbookFile, or
 * through the document's template and ReportLayout to ReportPainter. The output reports the row or
 * page count. Argument errors exit with 2 and store or write failures with 1.
 */
#include "render_command.h"

#include "argument_checks.h"
#include "data/agency/agency_names.h"
#include "data/services/clock.h"
#include "data/services/persian_date.h"
#include "data/store/store_schema.h"
#include "reports/report_documents.h"
#include "reports/report_layout.h"
#include "reports/report_painter.h"
#include "reports/report_template.h"
#include "reports/workbook_file.h"

namespace vajh::cli {
namespace {

// The fiscal year of the fixed information, or 0 after saying that it holds none.
int fiscalYear(QTextStream &err)
{
    // storeFiscalYear gives 0 when no year is held; the message is written here so callers only
    // test for 0.
    const int year = ReportDocuments::storeFiscalYear();
    if (year == 0)
        err << "the fixed information holds no fiscal year\n";
    return year;
}

} // namespace

RenderCommand::RenderCommand()
    : Command(QStringLiteral("render"),
              QStringLiteral("write a printed document of the store as PDF, or as an Excel workbook (--format xlsx): "
                             "sources, projects, letter (of request N: its lines), absorption, absorption-grouped or "
                             "requests"),
              QStringLiteral("render needs one document name and --out FILE"))
{
    addArgument(QStringLiteral("DOC"), QStringLiteral("the document's name"));
    addOption(QStringLiteral("out"), QStringLiteral("FILE"),
              QStringLiteral("the file to write (replaced whole, or left as it was)"), Presence::Required);
    addOption(QStringLiteral("format"), QStringLiteral("pdf|xlsx"),
              QStringLiteral("pdf (the default) or xlsx: one right-to-left sheet with the document's title, date, "
                             "columns, rows, group and total rows; amounts of up to 15 digits as numbers (#,##0), "
                             "longer ones as text"));
    addOption(QStringLiteral("number"), QStringLiteral("N"), QStringLiteral("the request number of the letter"));
    addOption(QStringLiteral("agency"), QStringLiteral("CODE"), QStringLiteral("the agency whose name heads the document"));
    addFlag(QStringLiteral("marked"), QStringLiteral("absorption documents: only the marked projects (tik = 1); all by default"));
    addFlag(QStringLiteral("by-source"), QStringLiteral("absorption: sorted by credit source"));
}

int RenderCommand::run(const QCommandLineParser &arguments, QTextStream &out, QTextStream &err)
{
    namespace D = ReportDocuments;
    const QString outPath = arguments.value(QStringLiteral("out"));
    const QString agency = arguments.value(QStringLiteral("agency"));
    const QString format = arguments.value(QStringLiteral("format"));
    // --out is required, but "--out=" still gets through with an empty value and is refused here.
    if (outPath.isEmpty())
        return refuse(err);
    // The output path is checked before the format and document, so a refused path stops the
    // command before the store is read.
    if (refusedAsStoreFile(outPath, err))
        return 1;
    // An empty --format means PDF; any value other than pdf or xlsx exits with 2.
    const bool workbook = format == QLatin1String("xlsx");
    if (!workbook && !format.isEmpty() && format != QLatin1String("pdf")) {
        err << "unknown format '" << format << "' (pdf or xlsx)\n";
        return 2;
    }
    // The agency code is checked only when given; without it the header is built from an empty
    // code.
    if (arguments.isSet(QStringLiteral("agency")) && !acceptAgencyCode(agency, err))
        return 2;
    const QString document = arguments.positionalArguments().constFirst();
    const QString header = AgencyNames::headerText(agency, AgencyNames::nameOf(agency));
    const QString date = PersianDate::printDate();

    ReportData data;
    if (document == QLatin1String(D::kSources)) {
        data = D::sourcesList(D::storeSources(), header, date);
    } else if (document == QLatin1String(D::kProjects)) {
        data = D::projectsList(D::storeProjects(), header, date);
    } else if (document == QLatin1String(D::kAbsorption)) {
        const bool marked = arguments.isSet(QStringLiteral("marked"));
        // --by-source changes only this document; absorption-grouped always passes true in its
        // place.
        data = D::absorption(D::storeAbsorptionProjects(marked, arguments.isSet(QStringLiteral("by-source"))), header, date);
    } else if (document == QLatin1String(D::kAbsorptionGrouped)) {
        data = D::absorption(D::storeAbsorptionProjects(arguments.isSet(QStringLiteral("marked")), true), header, date);
    } else if (document == QLatin1String(D::kRequests)) {
        // The requests list and the letter need a fiscal year; when none is held the command exits
        // with 1.
        const int year = fiscalYear(err);
        if (year == 0)
            return 1;
        data = D::requestsList(D::storeRequests(year), header, date);
    } else if (document == QLatin1String(D::kLetter)) {
        bool ok = false;
        // --number is read only for the letter; the other documents ignore it.
        const int number = arguments.value(QStringLiteral("number")).toInt(&ok);
        if (!ok) {
            err << "the letter needs --number N (a request number)\n";
            return 2;
        }
        const int year = fiscalYear(err);
        if (year == 0)
            return 1;
        const ReportTable lines = D::storeRequestLines(year, number);
        // A request with no lines exits with 1 before any file is written.
        if (lines.rows.isEmpty()) {
            err << "request " << number << " has no lines in " << StoreSchema::requestTableName(year) << "\n";
            return 1;
        }
        data = D::letter(lines, D::storeFixedInfo(), header);
    } else {
        // An unknown document name exits with 2 and leaves --out untouched.
        err << "unknown document '" << document << "'\n";
        return 2;
    }

    QString error;
    if (workbook) {
        // The workbook is built from the same ReportData as the PDF, keyed by the document name.
        const ReportSheet sheet = D::sheet(document, data);
        if (!WorkbookFile::write(sheet, outPath, Clock::system().now(), &error)) {
            err << error << "\n";
            return 1;
        }
        out << outPath << ": " << sheet.dataRowCount() << " row(s)\n";
        return 0;
    }
    // The template is loaded by the document name, so every name accepted above must have one.
    const PreparedReport report = ReportLayout::prepare(ReportTemplate::load(document), data);
    if (!ReportPainter::writePdf(report, outPath, &error)) {
        err << error << "\n";
        return 1;
    }
    // On success the path and page count are printed and the exit code is 0.
    out << outPath << ": " << report.pageCount() << " page(s)\n";
    return 0;
}

} // namespace vajh::cli
