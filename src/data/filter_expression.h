#pragma once

#include "data/field.h"

#include <QString>
#include <QVariant>
#include <QVector>

#include <memory>

namespace vajh {

// A dataset filter: comparisons (= <> < > <= >=, like with * % ? _), and, or, not, parentheses,
// quoted texts ('' for a quote) and numbers. Parsed once against the dataset's fields and evaluated
// over rows of the in-memory snapshot; it never becomes SQL.
class FilterExpression
{
public:
    struct Node;

    FilterExpression();
    ~FilterExpression();
    FilterExpression(FilterExpression &&) noexcept;
    FilterExpression &operator=(FilterExpression &&) noexcept;

    // Throws DataError for malformed text, unknown columns and wrong types. An empty or blank text
    // gives the filter that passes every row.
    static FilterExpression compile(const QString &text, const FieldList &fields);

    bool isEmpty() const { return !m_root; }
    bool matches(const QVector<QVariant> &row) const;

    // The only ways a window puts typed text into an expression.
    // "'" + text with every quote doubled + "'"
    static QString quoted(const QString &text);
    // "'*" + text with every quote doubled + "*'"  (contains text)
    static QString containsPattern(const QString &text);

private:
    std::unique_ptr<Node> m_root;
};

// Text matching as the filters and the sort use it: case ignored, Arabic and Persian yeh and kaf
// taken as the same letter.
namespace TextMatch {
QString fold(const QString &text);
// `like` with * and % for any run, ? and _ for one character, over folded texts.
bool like(const QString &value, const QString &pattern);
} // namespace TextMatch

} // namespace vajh
