#pragma once

#include "reports/report_data.h"
#include "reports/report_template.h"

#include <QSizeF>

namespace vajh {

// Our own report engine (templates, layout into pages, one painter for preview, printer and PDF),
// in place of laying documents out with QTextDocument: kept for the performance table's
// "1,000-line letter to PDF" figure, and because the documents are designed pages of bands and
// memos, which a text document does not lay out.

// One positioned object of a prepared page, with its text resolved. Millimetres from the paper's
// top left corner.
struct PreparedItem
{
    ReportItem::Kind kind = ReportItem::Kind::Memo;
    QString name;
    ReportBand::Type band = ReportBand::Type::MasterData;
    QRectF rect;
    QString text;
    ReportStyle style;
};

struct PreparedPage
{
    QVector<PreparedItem> items;
    QVector<int> rows; // indices of the master rows printed on this page

    // Texts of the memos of that name on this page, top to bottom.
    QStringList texts(const QString &itemName) const;
    QString text(const QString &itemName) const; // the first such text; "" when none
    bool containsText(const QString &needle) const;
};

// A report laid out into pages: what preview, printer and PDF draw.
struct PreparedReport
{
    QString name;
    QSizeF pageSize; // millimetres, oriented
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QVector<PreparedPage> pages;

    int pageCount() const { return int(pages.size()); }
    // Texts of the memos of that name on every page, in order.
    QStringList texts(const QString &itemName) const;
};

// Lays a template out over the data: title on the first page, page header and footer on every
// page, one master band per row (a row that does not fit moves whole to the next page), group
// header and footer when the group column changes, summary at the end. Texts are resolved once the
// pages are known, so page counts and page sums come out right. Sums are exact and print whole
// however many digits they have; an amount of more than eighteen digits in a summed column throws
// DataError with a Persian text, and no report is made.
// Stretching bands grow with their texts where fonts can be measured (a GUI application).
class ReportLayout
{
public:
    static PreparedReport prepare(const ReportTemplate &report, const ReportData &data);
};

} // namespace vajh
