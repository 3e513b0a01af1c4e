#pragma once

#include "reports/report_data.h"
#include "reports/report_sheet.h"

#include <QDateTime>

namespace vajh {

// What each printed document reads: the rows and the memo texts filled before the run. The
// windows pass the rows their datasets show; the command-line tool reads them from the store.
namespace ReportDocuments {

// Template names of the six documents.
inline constexpr const char *kSources = "sources";
inline constexpr const char *kProjects = "projects";
inline constexpr const char *kLetter = "letter";
inline constexpr const char *kAbsorption = "absorption";
inline constexpr const char *kAbsorptionGrouped = "absorption-grouped";
inline constexpr const char *kRequests = "requests";

// The folder where previews keep their copies of the documents: "documents" beside the store.
QString copiesFolder();
// Where a preview made at `now` keeps its PDF copy of a document: in copiesFolder(), named by the
// document, the request's number (the letter's; 0 for none) and the Persian date and time, as in
// "letter-37-1405-09-21-143507.pdf". A name that a copy (PDF, prepared report or workbook) already
// has is never given again: a second preview within the same second takes "-2", and so on. The
// other copies of the document (prepared report, workbook) go beside it under the same name.
QString copyPath(const QString &document, int requestNumber, const QDateTime &now);
// The workbook copy that goes with a PDF copy: the same folder and name, ending ".xlsx".
QString workbookPath(const QString &pdfPath);

// A document as one table for a workbook, from its template (built-in or the working folder's):
// the agency, the title and the date above the columns, as the document heads its pages. Throws
// DataError as the printed document does.
ReportSheet sheet(const QString &document, const ReportData &data);

ReportData sourcesList(const ReportTable &sources, const QString &headerText, const QString &dateText);
ReportData projectsList(const ReportTable &projects, const QString &headerText, const QString &dateText);
// Both absorption templates read the same data: these columns of list_tarh.
QStringList absorptionColumns();
ReportData absorption(const ReportTable &projects, const QString &headerText, const QString &dateText);

// The year's requests, one row per request (sh_darkhast, tarikh, Cod_manb, onvan_manb).
ReportData requestsList(const ReportTable &requests, const QString &headerText, const QString &dateText);

// The total of a request's lines (RequestBook::requestTotal). Throws DataError, with a Persian text
// for the clerk, when a line amount has more than eighteen digits or the total leaves 64 bits.
qlonglong requestTotal(const ReportTable &lines);
// The letter for the lines of one request and the fixed information (first row read); the total
// in figures and in words is computed here (beyond fifteen digits the words say the number is too
// large). Throws DataError, with a Persian text the window shows as it stands, when the total
// cannot be computed: a letter must never state its total wrong. Nothing is laid out then.
ReportData letter(const ReportTable &lines, const ReportTable &fixedInfo, const QString &headerText);

// Rows from the store, in the order the windows print them by default.
ReportTable storeSources();  // by Cod_manb
ReportTable storeProjects(); // by cod_tarh
// markedOnly: the projects with tik = 1, as the last absorption report left them; otherwise all.
ReportTable storeAbsorptionProjects(bool markedOnly, bool byCreditSource);
ReportTable storeFixedInfo();
ReportTable storeRequestLines(int year, int number);
// The distinct requests of the year, by number, as the request list shows them.
ReportTable storeRequests(int year);
// The fiscal year of the fixed information; 0 when none is set.
int storeFiscalYear();

} // namespace ReportDocuments
} // namespace vajh
