/*
 * Turns a report template and its data into one ReportSheet table for a workbook, in place of a
 * paged drawing. SheetBuilder takes the visible memos of the master data band as columns, ordered
 * right to left; build() then appends the heading lines, one column-header row and the body rows,
 * in that order. Every cell goes through cellOf, which asks ReportExpressions how a memo refers to
 * data and yields a line number, a sum, a typed field value or resolved text. Each cell is
 * resolved at a Place that names the current row and the rows a sum covers.
 */
#include "reports/report_sheet.h"

#include "data/services/amount.h"
#include "reports/report_expressions.h"

#include <QTextDocumentFragment>

#include <algorithm>
#include <optional>

namespace vajh {
namespace {

using Place = ReportExpressions::Place;
using Reference = ReportExpressions::Reference;

// Only visible memos become columns, headers or band cells; lines, shapes and hidden memos are
// skipped.
bool isShownMemo(const ReportItem &item)
{
    return item.kind == ReportItem::Kind::Memo && item.style.visible;
}

// Two items share a line when their vertical spans overlap; touching edges do not count, so an
// item whose top equals another's bottom is on the next line.
bool sharesLine(const ReportItem &a, const ReportItem &b)
{
    return a.rect.top() < b.rect.bottom() && a.rect.bottom() > b.rect.top();
}

// Only integer metatypes count, so a double or a string of digits is not an integer here and falls
// through to the amount parser or to text.
bool isIntegerType(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort: return true;
    default: return false;
    }
}

// Holds references to the template and the data, so both must outlive it; m_columns points into
// the master band's items.
class SheetBuilder
{
public:
    SheetBuilder(const ReportTemplate &report, const ReportData &data)
        : m_report(report), m_data(data), m_expressions(report, data)
    {
        // fromJson rejects a template without a master data band, so for a loaded template master
        // is not null. A dataset missing from data.tables gives an empty table and a sheet with no
        // data rows.
        const ReportBand *master = report.band(ReportBand::Type::MasterData);
        m_table = data.tables.value(master->dataset);
        for (const ReportItem &item : master->items)
            if (isShownMemo(item))
                m_columns.append(&item);
        // The document reads right to left: its rightmost column comes first.
        std::stable_sort(m_columns.begin(), m_columns.end(),
                         [](const ReportItem *a, const ReportItem *b) { return a->rect.right() > b->rect.right(); });
        // Every row index; the scope of the page footer's and summary's sums.
        for (int row = 0; row < m_table.rows.size(); ++row)
            m_allRows.append(row);
    }

    ReportSheet build(const QVector<QStringList> &heading, const QString &titleMemo)
    {
        ReportSheet sheet;
        sheet.name = m_report.name;
        sheet.orientation = m_report.orientation;
        sheet.columnCount = int(m_columns.size());
        // The title and heading lines resolve at the first row (-1 on an empty table) with every
        // row in scope, so a sum in a heading covers the whole table.
        const Place first{m_allRows.isEmpty() ? -1 : 0, m_allRows, 1, 1};
        if (const ReportItem *title = memoNamed(titleMemo))
            sheet.title = m_expressions.resolve(*title, first).trimmed();
        for (const QStringList &line : heading)
            addHeadingLine(sheet, line, first);
        addColumnHeaders(sheet);
        addBody(sheet);
        return sheet;
    }

private:
    // The first memo of that name across all bands, in band order; hidden memos are found too, so
    // a heading can show a memo the page does not.
    const ReportItem *memoNamed(const QString &name) const
    {
        for (const ReportBand &band : m_report.bands)
            for (const ReportItem &item : band.items)
                if (item.kind == ReportItem::Kind::Memo && item.name == name)
                    return &item;
        return nullptr;
    }

    // The column whose span holds the middle of the item; -1 when none does.
    int columnOf(const ReportItem &item) const
    {
        // The first match in column order wins: with columns spanning 150–190 mm and 100–150 mm,
        // an item centred at 150 lands in column 0.
        const qreal middle = item.rect.center().x();
        for (int column = 0; column < m_columns.size(); ++column)
            if (middle >= m_columns[column]->rect.left() && middle <= m_columns[column]->rect.right())
                return column;
        return -1;
    }

    SheetCell textCell(const ReportItem &item, const Place &place) const
    {
        SheetCell cell;
        QString text = m_expressions.resolve(item, place);
        // Rich text is reduced to plain text before trimming so the cell holds no markup.
        if (item.style.richText)
            text = QTextDocumentFragment::fromHtml(text).toPlainText();
        text = text.trimmed();
        // Text that is empty after trimming stays an Empty cell rather than an empty Text cell.
        if (text.isEmpty())
            return cell;
        cell.kind = SheetCell::Kind::Text;
        cell.text = text;
        cell.leftToRight = !item.style.rightToLeft;
        return cell;
    }

    static SheetCell amountCell(const QString &digits)
    {
        SheetCell cell;
        cell.kind = SheetCell::Kind::Amount;
        cell.text = digits;
        return cell;
    }

    SheetCell fieldCell(const ReportItem &item, const Reference &reference, const Place &place) const
    {
        const QVariant value = m_expressions.fieldValue(reference.table, reference.column, place.row);
        SheetCell cell;
        // Null or invalid values give an Empty cell.
        if (value.isNull() || !value.isValid())
            return cell;
        // A figure the document groups in thousands is an amount.
        if (!item.format.isEmpty()) {
            if (isIntegerType(value))
                return amountCell(QString::number(value.toLongLong()));
            // A formatted value that is not an integer is parsed as an amount; when parsing fails
            // it drops through and is kept as trimmed text.
            if (const std::optional<qlonglong> amount = parseAmount(value.toString()))
                return amountCell(QString::number(*amount));
        } else if (isIntegerType(value)) {
            cell.kind = SheetCell::Kind::Number;
            cell.number = value.toLongLong();
            return cell;
        }
        const QString text = value.toString().trimmed();
        if (!text.isEmpty()) {
            cell.kind = SheetCell::Kind::Text;
            cell.text = text;
        }
        return cell;
    }

    SheetCell cellOf(const ReportItem &item, const Place &place) const
    {
        const Reference reference = m_expressions.referenceOf(item);
        SheetCell cell;
        switch (reference.kind) {
        case Reference::Kind::Line:
            // [Line] numbers rows from 1, so row 0 gives 1; with row -1 (no data) the cell stays
            // Empty.
            if (place.row >= 0) {
                cell.kind = SheetCell::Kind::Number;
                cell.number = place.row + 1;
            }
            break;
        case Reference::Kind::Sum: {
            // The sum runs over place.scope, not the current row: a data row's scope is that row
            // alone, a group footer's the group's rows, a total's every row.
            AmountSum sum;
            for (int row : place.scope)
                sum.add(m_expressions.fieldValue(reference.table, reference.column, row));
            cell = amountCell(sum.digits());
            break;
        }
        case Reference::Kind::Field: cell = fieldCell(item, reference, place); break;
        case Reference::Kind::None: cell = textCell(item, place); break;
        }
        // Centring is set after the kind is chosen, so it applies to every kind, Empty cells
        // included.
        cell.centred = item.style.alignment.testFlag(Qt::AlignHCenter);
        return cell;
    }

    void addHeadingLine(ReportSheet &sheet, const QStringList &memos, const Place &place) const
    {
        // A heading row holds one cell per memo found, not one per column; unknown names are
        // skipped, centring is cleared, and the row is dropped when every cell is Empty.
        SheetRow row{SheetRow::Kind::Heading, {}};
        bool any = false;
        for (const QString &name : memos) {
            const ReportItem *item = memoNamed(name);
            if (!item)
                continue;
            SheetCell cell = cellOf(*item, place);
            cell.centred = false;
            any = any || cell.kind != SheetCell::Kind::Empty;
            row.cells.append(cell);
        }
        if (any)
            sheet.rows.append(row);
    }

    // The header of each column: the plain texts on the lowest line of the page header (or of the
    // title, when the page header has none).
    void addColumnHeaders(ReportSheet &sheet) const
    {
        // The page header is tried first; the title band is used only when the page header is
        // absent or has no usable header text. At most one Columns row is added.
        for (ReportBand::Type type : {ReportBand::Type::PageHeader, ReportBand::Type::ReportTitle}) {
            const ReportBand *band = m_report.band(type);
            if (!band)
                continue;
            QVector<const ReportItem *> headers;
            // Headers must be fixed plain text: items with '[' expressions, rich text, a name that
            // data.memos supplies, or no column beneath them are left out.
            for (const ReportItem &item : band->items)
                if (isShownMemo(item) && !item.style.richText && !item.text.contains(QLatin1Char('['))
                    && !m_data.memos.contains(item.name) && columnOf(item) >= 0)
                    headers.append(&item);
            if (headers.isEmpty())
                continue;
            // The lowest line is the one of the header that starts furthest down; any header that
            // overlaps it vertically also counts.
            const ReportItem *lowest =
                *std::max_element(headers.cbegin(), headers.cend(), [](const ReportItem *a, const ReportItem *b) {
                    return a->rect.top() < b->rect.top();
                });
            SheetRow row{SheetRow::Kind::Columns, QVector<SheetCell>(m_columns.size())};
            for (const ReportItem *item : std::as_const(headers)) {
                const int column = columnOf(*item);
                // When two headers fall over one column, the first in band order wins.
                if (sharesLine(*item, *lowest) && row.cells[column].kind == SheetCell::Kind::Empty) {
                    // An empty Place is enough, since these texts hold no expressions.
                    row.cells[column] = textCell(*item, {});
                    row.cells[column].centred = true;
                }
            }
            sheet.rows.append(row);
            return;
        }
    }

    // The row a band prints beside the columns: the memos on the line of its first sum (or, in a
    // band without a sum, of its first memo over a column); none when it has neither.
    std::optional<SheetRow> bandRow(ReportBand::Type type, SheetRow::Kind kind, const Place &place) const
    {
        const ReportBand *band = m_report.band(type);
        if (!band)
            return std::nullopt;
        const ReportItem *key = nullptr;
        // The first visible sum memo in band order sets the line.
        for (const ReportItem &item : band->items)
            if (isShownMemo(item) && m_expressions.referenceOf(item).kind == Reference::Kind::Sum) {
                key = &item;
                break;
            }
        // Only a group header falls back to its first memo over a column; any other band without a
        // sum gives no row.
        if (!key && type == ReportBand::Type::GroupHeader) {
            for (const ReportItem &item : band->items)
                if (isShownMemo(item) && columnOf(item) >= 0) {
                    key = &item;
                    break;
                }
        }
        if (!key)
            return std::nullopt;
        SheetRow row{kind, QVector<SheetCell>(m_columns.size())};
        for (const ReportItem &item : band->items) {
            // Memos off the key's line or over no column are left out; per column the first in
            // band order is kept, and unfilled cells stay Empty.
            const int column = isShownMemo(item) && sharesLine(item, *key) ? columnOf(item) : -1;
            if (column >= 0 && row.cells[column].kind == SheetCell::Kind::Empty)
                row.cells[column] = cellOf(item, place);
        }
        return row;
    }

    void addBandRow(ReportSheet &sheet, ReportBand::Type type, SheetRow::Kind kind, const Place &place) const
    {
        if (std::optional<SheetRow> row = bandRow(type, kind, place))
            sheet.rows.append(*row);
    }

    // The rows in the document's order: groups open and close where the group column changes, the
    // page footer's and the summary's totals come last.
    void addBody(ReportSheet &sheet) const
    {
        const ReportBand *groupHeader = m_report.band(ReportBand::Type::GroupHeader);
        QVector<int> groupRows;
        QString groupValue;
        bool inGroup = false;
        const int rowCount = int(m_table.rows.size());
        for (int row = 0; row < rowCount; ++row) {
            // Groups follow consecutive rows, so values A, A, B, A give three groups. For A, A, B:
            // header at row 0, data rows 0 and 1, footer over {0, 1} at row 1, header at row 2,
            // data row 2, then the closing footer over {2}.
            if (groupHeader) {
                // Group values compare as strings.
                const QString value = m_table.value(row, groupHeader->groupColumn).toString();
                if (!inGroup || value != groupValue) {
                    // The previous group's footer is emitted before the new group's header, with
                    // the previous row as current row.
                    if (inGroup)
                        addBandRow(sheet, ReportBand::Type::GroupFooter, SheetRow::Kind::GroupTotal,
                                   {row - 1, groupRows, 1, 1});
                    groupRows.clear();
                    groupValue = value;
                    inGroup = true;
                    addBandRow(sheet, ReportBand::Type::GroupHeader, SheetRow::Kind::GroupHeader, {row, {}, 1, 1});
                }
            }
            // A data row has exactly one cell per column, in column order, each resolved with only
            // its own row in scope.
            SheetRow data{SheetRow::Kind::Data, {}};
            data.cells.reserve(m_columns.size());
            for (const ReportItem *column : m_columns)
                data.cells.append(cellOf(*column, {row, {row}, 1, 1}));
            sheet.rows.append(data);
            groupRows.append(row);
        }
        // On an empty table lastRow is -1 and no group was opened, so only the totals are
        // resolved, with no current row.
        const int lastRow = rowCount - 1;
        if (inGroup)
            addBandRow(sheet, ReportBand::Type::GroupFooter, SheetRow::Kind::GroupTotal, {lastRow, groupRows, 1, 1});
        // The page footer's sums run over every row because a sheet has no pages, so it and the
        // summary can show the same totals.
        addBandRow(sheet, ReportBand::Type::PageFooter, SheetRow::Kind::Total, {lastRow, m_allRows, 1, 1});
        addBandRow(sheet, ReportBand::Type::ReportSummary, SheetRow::Kind::Total, {lastRow, m_allRows, 1, 1});
    }

    const ReportTemplate &m_report;
    const ReportData &m_data;
    ReportExpressions m_expressions;
    ReportTable m_table;
    QVector<const ReportItem *> m_columns;
    QVector<int> m_allRows;
};

} // namespace

ReportSheet ReportSheet::prepare(const ReportTemplate &report, const ReportData &data,
                                 const QVector<QStringList> &heading, const QString &titleMemo)
{
    return SheetBuilder(report, data).build(heading, titleMemo);
}

int ReportSheet::dataRowCount() const
{
    // Counts Data rows only; heading, header, group and total rows are excluded.
    return int(std::count_if(rows.cbegin(), rows.cend(),
                             [](const SheetRow &row) { return row.kind == SheetRow::Kind::Data; }));
}

} // namespace vajh
