/*
 * Resolves the bracketed expressions in a memo's text against report data. resolve copies the text
 * between the matches and replaces each [..] with evaluate's value, leaving any expression it does
 * not know exactly as written. referenceOf recognises a memo whose entire text is one field, sum
 * or line expression. Both return early for memos already filled in ReportData::memos. The object
 * keeps only a reference to the data, so the data must outlive it.
 */
#include "reports/report_expressions.h"

#include "data/services/amount.h"
#include "data/services/number_format.h"

#include <QRegularExpression>

namespace vajh {
namespace {

// Peels repeated matching parentheses or angle brackets: "( <t."x"> )" becomes t."x". Surrounding
// spaces are trimmed at every step.
QString unwrap(QString text)
{
    text = text.trimmed();
    for (;;) {
        if (text.startsWith(QLatin1Char('(')) && text.endsWith(QLatin1Char(')')))
            text = text.mid(1, text.size() - 2).trimmed();
        else if (text.startsWith(QLatin1Char('<')) && text.endsWith(QLatin1Char('>')))
            text = text.mid(1, text.size() - 2).trimmed();
        else
            return text;
    }
}

// "table."column"" or "table.column"; false when the text is not a field reference.
bool splitField(const QString &text, QString &table, QString &column)
{
    // Group 1 is an identifier and group 2 is any run without quotes, so the quotes are optional:
    // t."a b" gives table t and column "a b".
    static const QRegularExpression field(QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*)\\.\"?([^\"]+)\"?$"));
    const QRegularExpressionMatch match = field.match(text);
    if (!match.hasMatch())
        return false;
    table = match.captured(1);
    column = match.captured(2);
    return true;
}

bool isLine(const QString &text)
{
    return text == QLatin1String("Line") || text == QLatin1String("Line#");
}

bool isSum(const QString &text)
{
    return text.startsWith(QLatin1String("SUM("), Qt::CaseInsensitive) && text.endsWith(QLatin1Char(')'));
}

// The field inside "SUM(...)"; false when it holds no field.
bool splitSum(const QString &text, QString &table, QString &column)
{
    // mid(4, size - 5) drops "SUM(" and the final ")". For example, "SUM(<t."x">)" becomes
    // <t."x">, which unwrap reduces to t."x".
    return splitField(unwrap(text.mid(4, text.size() - 5)), table, column);
}

const QRegularExpression &expressionPattern()
{
    // Matches one bracket pair with no bracket inside it. Capture 1 is the inner text.
    static const QRegularExpression expression(QStringLiteral("\\[([^\\[\\]]*)\\]"));
    return expression;
}

} // namespace

ReportExpressions::ReportExpressions(const ReportTemplate &report, const ReportData &data) : m_data(data)
{
    const ReportBand *master = report.band(ReportBand::Type::MasterData);
    // The master band's dataset name decides which table fieldValue reads at the current row
    // rather than at its first row.
    m_masterName = master->dataset;
}

QString ReportExpressions::resolve(const ReportItem &item, const Place &place) const
{
    const auto filled = m_data.memos.constFind(item.name);
    if (filled != m_data.memos.cend())
        return *filled; // filled text is shown as it stands, never read as expressions
    QString result;
    qsizetype from = 0;
    // Text from `from` up to each match is copied, the value is appended, and `from` moves past
    // the match. The tail is added after the loop. On page 2 of 5, "No. [Page] of [TotalPages]"
    // gives "No. 2 of 5".
    for (auto it = expressionPattern().globalMatch(item.text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        result += item.text.mid(from, match.capturedStart() - from);
        bool known = true;
        const QString value = evaluate(match.captured(1), item.format, place, known);
        // An expression evaluate does not know is kept with its brackets, so template text such as
        // "[note]" prints unchanged.
        if (!known)
            result += match.captured(0);
        else
            result += item.style.richText ? value.toHtmlEscaped() : value;
        from = match.capturedEnd();
    }
    result += item.text.mid(from);
    return result;
}

ReportExpressions::Reference ReportExpressions::referenceOf(const ReportItem &item) const
{
    Reference reference;
    if (m_data.memos.contains(item.name))
        return reference;
    const QString text = item.text.trimmed();
    const QRegularExpressionMatch match = expressionPattern().match(text);
    // The trimmed text must be exactly one match. "Total: [SUM(t.x)]" has text before the match,
    // so it returns None.
    if (!match.hasMatch() || match.capturedStart() != 0 || match.capturedLength() != text.size())
        return reference;
    const QString inner = unwrap(match.captured(1));
    if (isLine(inner))
        reference.kind = Reference::Kind::Line;
    else if (isSum(inner)) {
        // A SUM whose inside is not a field leaves the kind None.
        if (splitSum(inner, reference.table, reference.column))
            reference.kind = Reference::Kind::Sum;
    } else if (splitField(inner, reference.table, reference.column))
        reference.kind = Reference::Kind::Field;
    return reference;
}

QVariant ReportExpressions::fieldValue(const QString &table, const QString &column, int row) const
{
    const auto it = m_data.tables.constFind(table);
    if (it == m_data.tables.cend())
        return {};
    // Other tables than the master are read from their first row.
    return it->value(table == m_masterName ? row : 0, column);
}

QString ReportExpressions::evaluate(const QString &raw, const QString &format, const Place &place, bool &known) const
{
    // Checks run in this order: page, page count, line, sum, field, then filled memo. Line is
    // 1-based, so row 0 prints "1", and it is empty when no row stands. known is only ever set to
    // false, so the caller must pass it in as true.
    const QString text = unwrap(raw);
    if (text == QLatin1String("Page") || text == QLatin1String("Page#"))
        return QString::number(place.page);
    if (text == QLatin1String("TotalPages") || text == QLatin1String("TotalPages#"))
        return QString::number(place.pageCount);
    if (isLine(text))
        return place.row < 0 ? QString() : QString::number(place.row + 1);
    QString table;
    QString column;
    if (isSum(text)) {
        if (splitSum(text, table, column)) {
            AmountSum sum;
            for (int row : place.scope)
                sum.add(fieldValue(table, column, row));
            // The format is only tested for emptiness: any non-empty format gives grouped digits,
            // and an empty one gives plain digits.
            return format.isEmpty() ? sum.digits() : sum.grouped();
        }
    } else if (splitField(text, table, column)) {
        const QVariant value = fieldValue(table, column, place.row);
        return format.isEmpty() ? value.toString() : formatThousands(value);
    } else if (const auto filled = m_data.memos.constFind(text); filled != m_data.memos.cend()) {
        return *filled; // a memo the program filled, shown inside another text
    }
    known = false;
    return {};
}

} // namespace vajh
