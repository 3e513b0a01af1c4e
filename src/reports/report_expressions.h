#pragma once

#include "reports/report_data.h"
#include "reports/report_template.h"

namespace vajh {

// The texts of a template's memos over report data: [table."column"] (the master table's current
// row, the first row of any other), [Page], [TotalPages], [Line], [SUM(<table."column">)] and the
// memos the program filled, shown as they stand.
class ReportExpressions
{
public:
    // Where a memo stands when it is resolved.
    struct Place
    {
        int row = -1;       // the master row the engine stands on, -1 when none
        QVector<int> scope; // the master rows a sum adds up
        int page = 0;
        int pageCount = 0;
    };

    // A memo whose whole text is one expression, read as a value rather than as text (a
    // workbook's cell keeps its type).
    struct Reference
    {
        enum class Kind { None, Field, Sum, Line };
        Kind kind = Kind::None;
        QString table;
        QString column;
    };

    ReportExpressions(const ReportTemplate &report, const ReportData &data);

    QString resolve(const ReportItem &item, const Place &place) const;

    // None for a memo the program filled, a text around the expression or another expression.
    Reference referenceOf(const ReportItem &item) const;
    // A field of the master table at `row`, or of another table's first row; null when missing.
    QVariant fieldValue(const QString &table, const QString &column, int row) const;

private:
    QString evaluate(const QString &raw, const QString &format, const Place &place, bool &known) const;

    const ReportData &m_data;
    QString m_masterName;
};

} // namespace vajh
