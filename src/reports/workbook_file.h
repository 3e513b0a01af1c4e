#pragma once

#include "reports/report_sheet.h"

#include <QDateTime>

namespace vajh {

// A document's sheet saved as an Excel workbook: one right-to-left worksheet with the heading
// lines, the column headers (repeated on every printed page), the rows and the group and total
// rows, as the document prints them. Amounts of at most fifteen digits are numbers shown "#,##0";
// longer ones, which a spreadsheet would round, are their digits as text, grouped the same way.
namespace WorkbookFile {

inline constexpr const char *kSuffix = ".xlsx";

// Writes the workbook at `path` whole or not at all: libxlsxwriter (opened on first use) builds it
// in a folder of its own, every step is checked, and only a complete file is put in place of
// `path` (a side file renamed over it). `created` is the workbook's creation time. False, with the
// reason for the clerk in `error` and `path` as it was, when anything fails.
bool write(const ReportSheet &sheet, const QString &path, const QDateTime &created, QString *error = nullptr);

} // namespace WorkbookFile
} // namespace vajh
