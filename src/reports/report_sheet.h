#pragma once

#include "reports/report_data.h"
#include "reports/report_template.h"

#include <QPageLayout>

namespace vajh {

// One cell of a document's sheet, with the type it keeps in a workbook.
struct SheetCell
{
    enum class Kind { Empty, Text, Number, Amount };
    Kind kind = Kind::Empty;
    // Text: as the document prints it. Amount: its digits with the sign, however many (sums pass
    // eighteen digits); never rounded.
    QString text;
    qlonglong number = 0; // Number
    bool centred = false; // the document centres it (codes and figures)
    // A text the document sets left to right (": جمع" with its colon on the left), not by its
    // first letter.
    bool leftToRight = false;
};

struct SheetRow
{
    // Heading: the lines above the columns (agency, title, date). Columns: the column headers.
    enum class Kind { Heading, Columns, Data, GroupHeader, GroupTotal, Total };
    Kind kind = Kind::Data;
    QVector<SheetCell> cells; // column 0 is the document's rightmost column
};

// A printed document as one table, for a workbook: the heading lines, the column headers, one row
// per row of the document, and the group and total rows where the document prints them. Read from
// the template, so an adapted template gives its own columns:
// - the columns are the master band's memos, right to left;
// - a column's header is the page header's memo above it on the lowest line of that band;
// - a group header, group footer, page footer or summary band that sums a column gives a row of
//   the memos on the sum's line (the page footer's sum is taken over every row: a sheet has no
//   pages);
// - a memo that is one field keeps its value's type: an amount (a figure the document groups in
//   thousands) its digits, an integer a number, a text its text; [Line] is the row's number.
struct ReportSheet
{
    QString name;  // the document's name
    QString title; // the document's title, for the sheet's tab
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    int columnCount = 0;
    QVector<SheetRow> rows;

    // `heading`: the lines above the columns, each the names of the memos it shows, right to left.
    // `titleMemo` names the document's title. Throws DataError (with a Persian text) when a summed
    // amount has more than eighteen digits, as the printed document does.
    static ReportSheet prepare(const ReportTemplate &report, const ReportData &data,
                               const QVector<QStringList> &heading, const QString &titleMemo);

    int dataRowCount() const;
};

} // namespace vajh
