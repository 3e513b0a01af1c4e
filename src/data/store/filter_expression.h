#pragma once

#include "data/store/field.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>
#include <QVector>

#include <memory>

namespace vajh {

namespace TextMatch {
// A text as `like` compares it: its folded form, or the text itself read as folded, so that most
// texts of a column need no folded copy: a text whose only change by folding is a blank for each
// zero-width non-joiner (Persian words are full of them), or one that folds unit for unit.
struct FoldedText
{
    enum class Reading : quint8 { Folded, NonJoinersAsBlanks, FoldEachUnit };
    QStringView text;
    Reading reading = Reading::Folded;
};
} // namespace TextMatch

// What a filter reads of the rows it tests: typed cells by row and column. The dataset answers from
// its snapshot (most texts read as they stand, see TextMatch::FoldedText); a plain row of values
// answers by itself.
class FilterRows
{
public:
    virtual ~FilterRows() = default;
    virtual QVariant value(int row, int column) const = 0; // typed; null when empty
    virtual bool isNull(int row, int column) const = 0;
    virtual qlonglong number(int row, int column) const = 0; // numeric columns
    virtual QStringView text(int row, int column) const = 0; // text columns
    // Text columns as `like` compares them (TextMatch::fold). Valid until the next call.
    virtual TextMatch::FoldedText folded(int row, int column) const = 0;
};

// A dataset filter: comparisons (= <> < > <= >=, like with * and % for any run of characters), and,
// or, not, parentheses, quoted texts ('' for a quote) and numbers. Parsed once against the
// dataset's fields and evaluated over rows of the in-memory snapshot; it never becomes SQL.
// Nesting is limited (kMaxDepth); long and/or chains are kept flat, so their length costs no stack.
class FilterExpression
{
public:
    struct Node;
    static constexpr int kMaxDepth = 256;

    FilterExpression();
    ~FilterExpression();
    FilterExpression(FilterExpression &&) noexcept;
    FilterExpression &operator=(FilterExpression &&) noexcept;

    // Throws DataError for malformed text, unknown columns and wrong types. An empty or blank text
    // gives the filter that passes every row.
    static FilterExpression compile(const QString &text, const FieldList &fields);

    bool isEmpty() const { return !m_root; }
    // Whether every row this filter passes, `wider` passes too (a character added to a contained
    // text, a condition added): then only the rows `wider` passed need testing. False when unsure.
    bool narrows(const FilterExpression &wider) const;
    bool matches(const QVector<QVariant> &row) const;
    bool matches(const FilterRows &rows, int row) const;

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
QString fold(QStringView text);

// A `like` pattern, folded and cut at its wildcards once, then matched against folded texts by
// searching for its literal runs. Only "*" and "%" are wildcards; every other character is itself.
class LikePattern
{
public:
    LikePattern() = default;
    explicit LikePattern(QStringView pattern);
    bool matchesFolded(QStringView folded) const;
    bool matches(const FoldedText &text) const;
    // Whether every text this pattern matches, `wider` matches too: `wider` asks for one run
    // anywhere ("*run*") and some literal run of this pattern holds it. False when unsure.
    bool narrows(const LikePattern &wider) const;
    bool operator==(const LikePattern &other) const = default;

private:
    template <typename Same>
    bool matchesWith(QStringView text, const Same &same) const;

    QStringList m_runs;      // the literal runs between wildcards
    bool m_wildcard = false; // false: the whole text must equal m_runs[0]
};

bool like(const QString &value, const QString &pattern);
} // namespace TextMatch

} // namespace vajh
