#include "reports/report_layout.h"

#include "reports/fitted_text.h"
#include "reports/report_expressions.h"

namespace vajh {
namespace {

// A band placed on a page during the first pass; its texts are resolved in the second.
struct Placement
{
    const ReportBand *band = nullptr;
    qreal top = 0;
    qreal growth = 0;      // how much a stretching band grew beyond its designed height
    int row = -1;          // the master row the engine stands on, -1 when none
    QVector<int> scope;    // the master rows a sum in this band adds up
    bool pageScope = false; // a page footer: the scope is the page's rows, known when the page ends
};

struct PageDraft
{
    QVector<Placement> placements;
    QVector<int> rows;
    bool hasBody = false; // anything besides title and header
};

// Items that reach within this much of a stretching band's bottom grow with it.
constexpr qreal kStretchReach = 1.0;

// How much taller than designed a stretching band must be so that its wrapped memos hold their
// texts at their designed size. Texts can only be measured with fonts, that is in a GUI
// application; elsewhere bands keep their designed height.
qreal growthOf(const ReportExpressions &expressions, const Placement &placement)
{
    const ReportBand &band = *placement.band;
    if (!band.stretch || !FittedText::canMeasure())
        return 0;
    qreal growth = 0;
    for (const ReportItem &item : band.items) {
        if (item.kind != ReportItem::Kind::Memo || !item.style.wordWrap || !item.style.visible)
            continue;
        const QString text = expressions.resolve(item, {placement.row, placement.scope, 0, 0});
        if (text.isEmpty())
            continue;
        const qreal needed = FittedText::heightAtStyleSize(text, item.style, item.rect.width());
        growth = qMax(growth, needed - item.rect.height());
    }
    return growth;
}

} // namespace

QStringList PreparedPage::texts(const QString &itemName) const
{
    QStringList result;
    for (const PreparedItem &item : items)
        if (item.kind == ReportItem::Kind::Memo && item.name == itemName)
            result.append(item.text);
    return result;
}

QString PreparedPage::text(const QString &itemName) const
{
    const QStringList all = texts(itemName);
    return all.isEmpty() ? QString() : all.first();
}

bool PreparedPage::containsText(const QString &needle) const
{
    for (const PreparedItem &item : items)
        if (item.kind == ReportItem::Kind::Memo && item.text.contains(needle, Qt::CaseInsensitive))
            return true;
    return false;
}

QStringList PreparedReport::texts(const QString &itemName) const
{
    QStringList result;
    for (const PreparedPage &page : pages)
        result += page.texts(itemName);
    return result;
}

PreparedReport ReportLayout::prepare(const ReportTemplate &report, const ReportData &data)
{
    const ReportBand *title = report.band(ReportBand::Type::ReportTitle);
    const ReportBand *header = report.band(ReportBand::Type::PageHeader);
    const ReportBand *master = report.band(ReportBand::Type::MasterData);
    const ReportBand *groupHeader = report.band(ReportBand::Type::GroupHeader);
    const ReportBand *groupFooter = report.band(ReportBand::Type::GroupFooter);
    const ReportBand *footer = report.band(ReportBand::Type::PageFooter);
    const ReportBand *summary = report.band(ReportBand::Type::ReportSummary);
    const ReportTable masterTable = data.tables.value(master->dataset);
    const int rowCount = int(masterTable.rows.size());

    const QSizeF paper = report.pageSizeMm();
    const qreal top = report.margins.top();
    const qreal bottom = paper.height() - report.margins.bottom();
    const qreal limit = footer ? bottom - footer->height : bottom;
    constexpr qreal kSlack = 0.001; // rounding of millimetre conversions

    QVector<PageDraft> pages;
    qreal y = top;
    int lastRow = -1;

    const ReportExpressions measuring(report, data);
    auto place = [&](const ReportBand *band, int row, const QVector<int> &scope) {
        Placement placement{band, y, 0, row, scope, false};
        placement.growth = growthOf(measuring, placement);
        pages.last().placements.append(placement);
        y += band->height + placement.growth;
    };
    auto startPage = [&](int standingRow) {
        pages.append(PageDraft{});
        y = top;
        if (pages.size() == 1 && title)
            place(title, standingRow, {});
        if (header)
            place(header, standingRow, {});
    };
    auto finishPage = [&]() {
        if (footer) {
            Placement placement{footer, limit, 0, lastRow, pages.last().rows, true};
            pages.last().placements.append(placement);
        }
    };
    // A band that does not fit below what the page holds moves whole to a new page (a band taller
    // than an empty page is placed all the same, so the layout always ends).
    auto placeBody = [&](const ReportBand *band, int row, const QVector<int> &scope) {
        if (!band)
            return;
        if (y + band->height + growthOf(measuring, Placement{band, y, 0, row, scope, false}) > limit + kSlack
            && pages.last().hasBody) {
            finishPage();
            startPage(row);
        }
        place(band, row, scope);
        pages.last().hasBody = true;
    };

    startPage(rowCount > 0 ? 0 : -1);
    QVector<int> allRows;
    QVector<int> groupRows;
    QString groupValue;
    bool inGroup = false;
    for (int row = 0; row < rowCount; ++row) {
        if (groupHeader) {
            const QString value = masterTable.value(row, groupHeader->groupColumn).toString();
            if (!inGroup || value != groupValue) {
                if (inGroup)
                    placeBody(groupFooter, row - 1, groupRows);
                groupRows.clear();
                groupValue = value;
                inGroup = true;
                placeBody(groupHeader, row, {});
            }
        }
        placeBody(master, row, {row});
        pages.last().rows.append(row);
        allRows.append(row);
        groupRows.append(row);
        lastRow = row;
    }
    if (inGroup)
        placeBody(groupFooter, lastRow, groupRows);
    placeBody(summary, lastRow, allRows);
    finishPage();

    PreparedReport result;
    result.name = report.name;
    result.pageSize = paper;
    result.orientation = report.orientation;
    const ReportExpressions expressions(report, data);
    const int pageCount = int(pages.size());
    for (int index = 0; index < pageCount; ++index) {
        PreparedPage page;
        page.rows = pages[index].rows;
        for (const Placement &placement : pages[index].placements) {
            for (const ReportItem &item : placement.band->items) {
                PreparedItem prepared;
                prepared.kind = item.kind;
                prepared.name = item.name;
                prepared.band = placement.band->type;
                prepared.rect = item.rect.translated(report.margins.left(), placement.top);
                if (placement.growth > 0 && item.rect.bottom() >= placement.band->height - kStretchReach)
                    prepared.rect.setHeight(prepared.rect.height() + placement.growth);
                prepared.style = item.style;
                if (item.kind == ReportItem::Kind::Memo)
                    prepared.text = expressions.resolve(item, {placement.row, placement.scope, index + 1, pageCount});
                page.items.append(prepared);
            }
        }
        result.pages.append(page);
    }
    return result;
}

} // namespace vajh
