/*
 * Compiles filter text into a tree of nodes and tests rows against it. A tokenizer splits the text
 * into names, quoted texts, numbers, comparison operators and the words and, or, not and like. A
 * recursive-descent parser then builds the tree: or binds loosest, then and, then not. It looks up
 * column names in the field list and converts each constant to the type it is compared as. Rows
 * are read through FilterRows, either a store or RowValues over one row of QVariants. Narrowing
 * tells from two trees alone whether every row one passes the other also passes, so a previous
 * result can be filtered again.
 */
#include "data/store/filter_expression.h"

#include "data/services/data_error.h"
#include "data/services/number_format.h"
#include "data/store/text_collation.h"
#include "data/store/text_fold.h"

#include <QList>

#include <algorithm>
#include <vector>

namespace vajh {

// ---------------------------------------------------------------------------------------------
// Text matching

namespace TextMatch {

namespace {
constexpr char16_t kNonJoiner = 0x200C;
} // namespace

// Besides case, yeh and kaf: the zero-width non-joiner and a blank are the same letter gap
// ("لوله‌کشی" and "لوله کشی"), and Persian and Arabic-Indic digits are the ASCII digits the filter
// boxes hold.
QString fold(QStringView text)
{
    // Case folding runs first, so the yeh and kaf replaced below are already folded. Digits are
    // turned to ASCII before the per-unit loop.
    QString folded = latinDigits(text.toString().toCaseFolded());
    for (QChar &ch : folded) {
        if (ch == QChar(0x064A)) // Arabic yeh
            ch = QChar(0x06CC);
        else if (ch == QChar(0x0643)) // Arabic kaf
            ch = QChar(0x06A9);
        else if (ch == QChar(kNonJoiner)) // zero-width non-joiner: the letter gap a blank also makes
            ch = QLatin1Char(' ');
    }
    return folded;
}

namespace {
bool isWildcard(QChar ch)
{
    // Both signs stand for any run of characters, including none.
    return ch == QLatin1Char('*') || ch == QLatin1Char('%');
}
} // namespace

// The pattern is folded, then each wildcard ends a run. "ab*cd*" gives runs "ab", "cd" and "". A
// pattern without wildcards is one run that must match the whole text.
LikePattern::LikePattern(QStringView pattern)
{
    const QString folded = fold(pattern);
    QString run;
    for (const QChar ch : folded) {
        if (isWildcard(ch)) {
            m_wildcard = true;
            m_runs.append(run);
            run.clear();
        } else {
            run += ch;
        }
    }
    m_runs.append(run);
}

namespace {
// Folded texts compare unit for unit.
struct SameUnits
{
    bool operator()(QStringView text, QStringView run) const { return text == run; }
    qsizetype find(QStringView text, QChar first, qsizetype from) const { return text.indexOf(first, from); }
};

// The text itself, where a non-joiner stands for the blank folding would put there.
struct NonJoinersAsBlanks
{
    // The text is otherwise already folded. A blank in the run matches either a blank or a
    // non-joiner in the text, so the text is read in place with no folded copy.
    bool operator()(QStringView text, QStringView run) const
    {
        if (text.size() != run.size())
            return false;
        for (qsizetype i = 0; i < text.size(); ++i)
            if (text[i] != run[i] && !(run[i] == QLatin1Char(' ') && text[i] == kNonJoiner))
                return false;
        return true;
    }
    qsizetype find(QStringView text, QChar first, qsizetype from) const
    {
        if (first != QLatin1Char(' '))
            return text.indexOf(first, from);
        for (; from < text.size(); ++from)
            if (text[from] == QLatin1Char(' ') || text[from] == kNonJoiner)
                return from;
        return -1;
    }
};

// The text itself, each unit taken as what it folds to (TextMatch::unitFoldTable).
class EachUnitFolded
{
public:
    // Each text unit is mapped through the table, indexed by its UTF-16 value, before it is
    // compared with the run's unit. The lengths must be equal because the table maps one unit to
    // one unit.
    bool operator()(QStringView text, QStringView run) const
    {
        if (text.size() != run.size())
            return false;
        for (qsizetype i = 0; i < text.size(); ++i)
            if (m_folds[text[i].unicode()] != run[i].unicode())
                return false;
        return true;
    }
    qsizetype find(QStringView text, QChar first, qsizetype from) const
    {
        for (; from < text.size(); ++from)
            if (m_folds[text[from].unicode()] == first.unicode())
                return from;
        return -1;
    }

private:
    const char16_t *m_folds = unitFoldTable();
};

// Where `run` first stands in `text` from `from` on, or -1: its first character is looked for with
// the library's vector search, and the rest compared where it is found.
template <typename Same>
qsizetype findRun(QStringView text, QStringView run, qsizetype from, const Same &same)
{
    // front() needs a non-empty run; matchesWith skips empty runs before calling this. last is the
    // last start where the run still fits: a 10-unit text and a 3-unit run give starts 0 to 7.
    const QChar first = run.front();
    const QStringView rest = run.sliced(1);
    const qsizetype last = text.size() - run.size();
    while (from <= last) {
        from = same.find(text, first, from);
        if (from < 0 || from > last)
            return -1;
        // The first unit is already known to match, so only the units after it are compared.
        if (same(text.sliced(from + 1, rest.size()), rest))
            return from;
        ++from;
    }
    return -1;
}
} // namespace

bool LikePattern::matchesFolded(QStringView folded) const
{
    return matchesWith(folded, SameUnits());
}

bool LikePattern::matches(const FoldedText &text) const
{
    switch (text.reading) {
    case FoldedText::Reading::Folded: break;
    case FoldedText::Reading::NonJoinersAsBlanks: return matchesWith(text.text, NonJoinersAsBlanks());
    case FoldedText::Reading::FoldEachUnit: return matchesWith(text.text, EachUnitFolded());
    }
    return matchesWith(text.text, SameUnits());
}

// With wildcards the text must start with the first run and end with the last; the runs between
// are found left to right, each as early as it occurs (the earliest place never loses a match).
template <typename Same>
bool LikePattern::matchesWith(QStringView text, const Same &same) const
{
    // Without wildcards the whole text must equal the single run: "ab" matches "AB" (folded) but
    // not "abc".
    if (!m_wildcard)
        return same(text, m_runs.front());
    const QString &head = m_runs.front();
    const QString &tail = m_runs.back();
    // The length check keeps head and tail from overlapping: "ab*ba" rejects "aba", since 3 < 2 +
    // 2.
    if (text.size() < head.size() + tail.size() || !same(text.first(head.size()), head)
        || !same(text.last(tail.size()), tail))
        return false;
    // Middle runs must lie between the head and the tail. at starts after the head and moves past
    // each found run, and end is where the tail begins. "*a*b*" on "xaxbx": "a" is found at 1, at
    // becomes 2, "b" is found at 3, so the text matches.
    qsizetype at = head.size();
    const qsizetype end = text.size() - tail.size();
    for (qsizetype i = 1; i + 1 < m_runs.size(); ++i) {
        const QString &run = m_runs.at(i);
        if (run.isEmpty())
            continue;
        const qsizetype found = findRun(text, run, at, same);
        // A run reaching into the tail fails the match, because any later place for it lies
        // further right.
        if (found < 0 || found + run.size() > end)
            return false;
        at = found + run.size();
    }
    return true;
}

bool LikePattern::narrows(const LikePattern &wider) const
{
    if (*this == wider)
        return true;
    // The runs are folded alike, and every literal run of a matched text stands in it whole.
    if (!wider.m_wildcard || !wider.m_runs.front().isEmpty() || !wider.m_runs.back().isEmpty())
        return false;
    QString wanted;
    for (const QString &run : wider.m_runs) {
        if (run.isEmpty())
            continue;
        // Several literal runs would have to be found in order, so this returns false rather than
        // deciding.
        if (!wanted.isEmpty())
            return false; // several runs in an order: not worth telling
        wanted = run;
    }
    return std::any_of(m_runs.cbegin(), m_runs.cend(), [&wanted](const QString &run) { return run.contains(wanted); });
}

bool like(const QString &value, const QString &pattern)
{
    // Folds both sides on every call and compares them unit for unit.
    return LikePattern(pattern).matchesFolded(fold(value));
}

} // namespace TextMatch

// ---------------------------------------------------------------------------------------------
// Tokens

namespace {

// End closes every token list, so peek() at the end of the input always has a token.
enum class Tok { End, Name, Text, Number, Op, LParen, RParen, And, Or, Not, Like };

struct Token
{
    Tok kind = Tok::End;
    QString text;
};

// Returns the error instead of throwing it, so callers write `throw syntaxError(...)` and the
// compiler sees the throw.
DataError syntaxError(const QString &filter, const QString &what)
{
    // A filter can be very long; the message shows its start.
    constexpr qsizetype shown = 200;
    // A 500-character filter shows its first 200 characters and then "...".
    const QString text = filter.size() > shown ? filter.left(shown) + QStringLiteral("...") : filter;
    return DataError(QStringLiteral("Syntax error in filter expression \"%1\": %2").arg(text, what));
}

// i enters on the opening quote and leaves just past the closing one. A doubled quote inside
// stands for one quote: 'it''s' gives it's.
QString quotedText(const QString &s, qsizetype &i)
{
    QString text;
    ++i;
    while (true) {
        if (i >= s.size())
            throw syntaxError(s, QStringLiteral("a quoted text is not closed"));
        if (s[i] == QLatin1Char('\'')) {
            if (i + 1 < s.size() && s[i + 1] == QLatin1Char('\'')) {
                text += QLatin1Char('\'');
                i += 2;
                continue;
            }
            ++i;
            return text;
        }
        text += s[i++];
    }
}

Tok wordKind(const QString &word)
{
    // Keywords match in any case ("AND", "And"). A bracketed name never goes through here, so a
    // column called "and" can be written [and].
    const QString lower = word.toLower();
    if (lower == QLatin1String("and"))
        return Tok::And;
    if (lower == QLatin1String("or"))
        return Tok::Or;
    if (lower == QLatin1String("not"))
        return Tok::Not;
    if (lower == QLatin1String("like"))
        return Tok::Like;
    return Tok::Name;
}

// The comparison operators are exactly = <> < > <= >=; anything else ("==", "=>", "!=") is an
// error where it stands.
QString comparisonOperator(const QString &s, qsizetype &i)
{
    const QChar c = s[i++];
    // A second character joins only after '<' or '>'. So "<=", ">=" and "<>" are one operator,
    // while "==" becomes two "=" tokens and "=>" becomes "=" then ">", which the parser rejects.
    if (i < s.size() && c != QLatin1Char('=')) {
        const QChar d = s[i];
        if (d == QLatin1Char('=') || (c == QLatin1Char('<') && d == QLatin1Char('>'))) {
            ++i;
            return QString(c) + d;
        }
    }
    return QString(c);
}

QList<Token> tokenize(const QString &s)
{
    QList<Token> tokens;
    qsizetype i = 0;
    while (true) {
        while (i < s.size() && s[i].isSpace())
            ++i;
        if (i >= s.size())
            break;
        const qsizetype start = i;
        const QChar c = s[i];
        if (c == QLatin1Char('\'')) {
            tokens.append({Tok::Text, quotedText(s, i)});
        } else if (c.isDigit() || ((c == QLatin1Char('-') || c == QLatin1Char('.')) && i + 1 < s.size() && s[i + 1].isDigit())) {
            ++i;
            while (i < s.size() && (s[i].isDigit() || s[i] == QLatin1Char('.')))
                ++i;
            tokens.append({Tok::Number, s.mid(start, i - start)});
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            // A name runs over letters, digits and underscores. isLetter also accepts non-Latin
            // letters, so Persian column names need no brackets.
            while (i < s.size() && (s[i].isLetterOrNumber() || s[i] == QLatin1Char('_')))
                ++i;
            const QString word = s.mid(start, i - start);
            tokens.append({wordKind(word), word});
        } else if (c == QLatin1Char('[')) {
            // The bracketed name is taken as it stands up to the first ']', blanks included, and
            // it is always a name, never a keyword.
            const qsizetype close = s.indexOf(QLatin1Char(']'), i);
            if (close < 0)
                throw syntaxError(s, QStringLiteral("a bracketed name is not closed"));
            tokens.append({Tok::Name, s.mid(i + 1, close - i - 1)});
            i = close + 1;
        } else if (c == QLatin1Char('(') || c == QLatin1Char(')')) {
            tokens.append({c == QLatin1Char('(') ? Tok::LParen : Tok::RParen, QString(c)});
            ++i;
        } else if (c == QLatin1Char('=') || c == QLatin1Char('<') || c == QLatin1Char('>')) {
            tokens.append({Tok::Op, comparisonOperator(s, i)});
        } else {
            throw syntaxError(s, QStringLiteral("unexpected character '%1'").arg(c));
        }
    }
    tokens.append({Tok::End, QString()});
    return tokens;
}

enum class CompareOp { Eq, Ne, Lt, Gt, Le, Ge };

// order is the sign of a three-way comparison: negative, zero or positive.
bool holds(CompareOp op, int order)
{
    switch (op) {
    case CompareOp::Eq: return order == 0;
    case CompareOp::Ne: return order != 0;
    case CompareOp::Lt: return order < 0;
    case CompareOp::Gt: return order > 0;
    case CompareOp::Le: return order <= 0;
    case CompareOp::Ge: return order >= 0;
    }
    return false;
}

template<typename T>
int threeWay(T x, T y)
{
    return x < y ? -1 : x > y ? 1 : 0;
}

// An operand: a column of the row, or a constant already converted to the type it is compared as.
struct Operand
{
    int column = -1;
    FieldType columnType = FieldType::Text; // the column's own type
    FieldType type = FieldType::Text;       // the type it is compared as
    QVariant constant;
    QString constantText;

    bool numeric() const { return type != FieldType::Text; }
    // Two operands are equal only when column, types, constant value and constant type all agree.
    // Narrowing relies on this, so 5 and 5.0 differ.
    bool operator==(const Operand &other) const
    {
        return column == other.column && columnType == other.columnType && type == other.type
            && constant == other.constant && constant.typeId() == other.constant.typeId()
            && constantText == other.constantText;
    }
    // Constants are never null; a null column makes its comparison false.
    bool isNull(const FilterRows &rows, int row) const { return column >= 0 && rows.isNull(row, column); }
    // Only a constant can be a double, because columns are read as whole numbers.
    bool isDouble() const { return column < 0 && constant.typeId() == QMetaType::Double; }
    qlonglong number(const FilterRows &rows, int row) const
    {
        return column >= 0 ? rows.number(row, column) : constant.toLongLong();
    }
    double real(const FilterRows &rows, int row) const
    {
        return column >= 0 ? double(rows.number(row, column)) : constant.toDouble();
    }
    // Texts as compared; `scratch` holds a number's digits while they are compared.
    QStringView text(const FilterRows &rows, int row, QString &scratch) const
    {
        if (column < 0)
            return constantText;
        if (columnType == FieldType::Text)
            return rows.text(row, column);
        // A numeric column compared as text is written out as decimal digits into scratch, which
        // must outlive the returned view.
        scratch = QString::number(rows.number(row, column));
        return scratch;
    }
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Tree

struct FilterExpression::Node
{
    enum class Kind { All, Any, Not, Compare, Like } kind;
    std::vector<std::unique_ptr<Node>> children; // All, Any: the terms; Not: its one operand
    CompareOp op = CompareOp::Eq;
    Operand a;
    Operand b;
    TextMatch::LikePattern pattern;

    explicit Node(Kind k) : kind(k) {}

    // All and Any stop at the first child that settles the answer, evaluating left to right.
    bool eval(const FilterRows &rows, int row) const
    {
        switch (kind) {
        case Kind::All:
            for (const auto &child : children)
                if (!child->eval(rows, row))
                    return false;
            return true;
        case Kind::Any:
            for (const auto &child : children)
                if (child->eval(rows, row))
                    return true;
            return false;
        case Kind::Not: return !children.front()->eval(rows, row);
        case Kind::Like: return likes(rows, row);
        case Kind::Compare: return compares(rows, row);
        }
        return false;
    }

    bool likes(const FilterRows &rows, int row) const
    {
        // A null never matches a pattern, so a Not over this node passes every null row.
        if (rows.isNull(row, a.column))
            return false;
        if (a.columnType == FieldType::Text)
            return pattern.matches(rows.folded(row, a.column));
        // Non-text columns match their decimal digits: an amount of 1500 matches '15*'.
        return pattern.matchesFolded(QString::number(rows.number(row, a.column)));
    }

    bool compares(const FilterRows &rows, int row) const
    {
        // A null on either side makes every comparison false, <> included.
        if (a.isNull(rows, row) || b.isNull(rows, row))
            return false;
        int order = 0;
        if (a.numeric() && b.numeric()) {
            // Doubles are compared only when a constant has a fractional part, as in [amount] >
            // 2.5; otherwise the comparison is exact on 64-bit integers.
            order = a.isDouble() || b.isDouble() ? threeWay(a.real(rows, row), b.real(rows, row))
                                                 : threeWay(a.number(rows, row), b.number(rows, row));
        } else {
            QString scratchA, scratchB;
            const QStringView x = a.text(rows, row, scratchA);
            const QStringView y = b.text(rows, row, scratchB);
            // Equality ignores case through QStringView::compare, while ordering uses compareText.
            order = op == CompareOp::Eq || op == CompareOp::Ne ? x.compare(y, Qt::CaseInsensitive) : compareText(x, y);
        }
        return holds(op, order);
    }
};

namespace {

// Whether every row `narrow` passes, `wide` passes too, judged on the trees alone: a condition of
// an "and" is enough, an "or" needs each of its terms; a "not" turns the question round. Big trees
// are not looked at (their filters are typed whole, not a character at a time).
class Narrowing
{
public:
    // Rules are tried in order. A wide And needs every term implied. A narrow Or needs every term
    // to imply. A narrow And needs one term that implies, and a wide Or needs one term implied.
    // Then come two nots, then leaves. "a like '*x*' and b = 1" narrows "a like '*x*'" through the
    // narrow-And rule.
    bool implies(const FilterExpression::Node &narrow, const FilterExpression::Node &wide)
    {
        using Kind = FilterExpression::Node::Kind;
        // Past the step limit the answer is false, which only says that no narrowing is known;
        // false never claims the filters differ.
        if (++m_steps > kMaxSteps)
            return false;
        if (wide.kind == Kind::All)
            return std::all_of(wide.children.cbegin(), wide.children.cend(),
                               [&](const auto &term) { return implies(narrow, *term); });
        if (narrow.kind == Kind::Any)
            return std::all_of(narrow.children.cbegin(), narrow.children.cend(),
                               [&](const auto &term) { return implies(*term, wide); });
        if (narrow.kind == Kind::All && std::any_of(narrow.children.cbegin(), narrow.children.cend(),
                                                    [&](const auto &term) { return implies(*term, wide); }))
            return true;
        if (wide.kind == Kind::Any && std::any_of(wide.children.cbegin(), wide.children.cend(),
                                                  [&](const auto &term) { return implies(narrow, *term); }))
            return true;
        if (narrow.kind == Kind::Not && wide.kind == Kind::Not)
            return implies(*wide.children.front(), *narrow.children.front());
        if (narrow.kind == Kind::Like && wide.kind == Kind::Like)
            return narrow.a == wide.a && narrow.pattern.narrows(wide.pattern);
        // Comparisons narrow only when identical: "x > 5" is not recognised as narrowing "x > 3".
        return narrow.kind == Kind::Compare && wide.kind == Kind::Compare && narrow.op == wide.op
            && narrow.a == wide.a && narrow.b == wide.b;
    }

private:
    static constexpr int kMaxSteps = 4096;
    int m_steps = 0;
};

// A row given as its values, for callers that test one row at a time.
class RowValues : public FilterRows
{
public:
    explicit RowValues(const QVector<QVariant> &values) : m_values(values) {}
    // The row index is ignored: the object holds one row.
    QVariant value(int, int column) const override { return m_values.value(column); }
    bool isNull(int, int column) const override { return m_values.value(column).isNull(); }
    qlonglong number(int, int column) const override { return m_values.value(column).toLongLong(); }
    QStringView text(int, int column) const override
    {
        const QVariant &cell = m_values.at(column);
        // A QString cell is returned as a view of the stored string. Other cells are converted
        // into m_scratch, which the next call overwrites.
        if (cell.typeId() == QMetaType::QString)
            return *static_cast<const QString *>(cell.constData());
        m_scratch = cell.toString();
        return m_scratch;
    }
    TextMatch::FoldedText folded(int row, int column) const override
    {
        m_folded = TextMatch::fold(text(row, column));
        return {m_folded};
    }

private:
    // Held by reference, so the vector must outlive this object; matches() uses it within a single
    // call.
    const QVector<QVariant> &m_values;
    mutable QString m_scratch;
    mutable QString m_folded;
};

class Parser
{
public:
    Parser(const QString &text, const FieldList &fields) : m_text(text), m_fields(fields), m_tokens(tokenize(text)) {}

    std::unique_ptr<FilterExpression::Node> parse()
    {
        auto root = parseOr();
        // The whole input must be consumed: "a = 1 b" fails at "b".
        if (peek().kind != Tok::End)
            throw syntaxError(m_text, QStringLiteral("unexpected \"%1\"").arg(peek().text));
        return root;
    }

private:
    using Node = FilterExpression::Node;

    const Token &peek() const { return m_tokens.at(m_pos); }
    const Token &take() { return m_tokens.at(m_pos++); }

    // A chain of terms joined by one operator becomes one node holding them all.
    template<typename Term>
    std::unique_ptr<Node> chain(Tok joiner, Node::Kind kind, Term term)
    {
        // A single term is returned without a wrapper, so "a = 1" is a Compare root. "a=1 or b=2
        // and c=3" becomes Any[a=1, All[b=2, c=3]].
        auto first = (this->*term)();
        if (peek().kind != joiner)
            return first;
        auto node = std::make_unique<Node>(kind);
        node->children.push_back(std::move(first));
        while (peek().kind == joiner) {
            take();
            node->children.push_back((this->*term)());
        }
        return node;
    }

    std::unique_ptr<Node> parseOr() { return chain(Tok::Or, Node::Kind::Any, &Parser::parseAnd); }
    std::unique_ptr<Node> parseAnd() { return chain(Tok::And, Node::Kind::All, &Parser::parseNot); }

    // A run of "not"s is counted, not nested: only whether it is odd matters.
    std::unique_ptr<Node> parseNot()
    {
        // "not not a = 1" is the same tree as "a = 1".
        bool negated = false;
        while (peek().kind == Tok::Not) {
            take();
            negated = !negated;
        }
        auto operand = parsePrimary();
        if (!negated)
            return operand;
        auto node = std::make_unique<Node>(Node::Kind::Not);
        node->children.push_back(std::move(operand));
        return node;
    }

    std::unique_ptr<Node> parsePrimary()
    {
        if (peek().kind != Tok::LParen)
            return parseComparison();
        take();
        // Only parentheses count toward the depth. The depth is lowered only on success, since any
        // failure throws out of the whole parse.
        if (++m_depth > FilterExpression::kMaxDepth)
            throw syntaxError(m_text, QStringLiteral("expression too deeply nested (more than %1 levels of parentheses)")
                                          .arg(FilterExpression::kMaxDepth));
        auto inner = parseOr();
        if (take().kind != Tok::RParen)
            throw syntaxError(m_text, QStringLiteral("a parenthesis is not closed"));
        --m_depth;
        return inner;
    }

    const Token &operandToken()
    {
        const Token &token = take();
        if (token.kind != Tok::Name && token.kind != Tok::Text && token.kind != Tok::Number)
            throw syntaxError(m_text, token.kind == Tok::End ? QStringLiteral("the expression ends too early")
                                                             : QStringLiteral("unexpected \"%1\"").arg(token.text));
        return token;
    }

    int columnOf(const QString &name) const
    {
        // Names ignore case. An unknown name throws a plain DataError, not a syntax error.
        for (int i = 0; i < m_fields.size(); ++i)
            if (m_fields.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
                return i;
        throw DataError(QStringLiteral("Field '%1' not found").arg(name));
    }

    Operand columnOperand(const Token &token) const
    {
        Operand operand;
        operand.column = columnOf(token.text);
        operand.columnType = operand.type = m_fields.at(operand.column).type;
        return operand;
    }

    // A constant compared with something of type `as`.
    Operand constantOperand(const Token &token, FieldType as) const
    {
        Operand operand;
        // Against a text column the constant stays the token's text, even for a number token:
        // [name] = 5 compares with "5".
        if (as == FieldType::Text) {
            operand.type = FieldType::Text;
            operand.constant = token.text;
            operand.constantText = token.text;
            return operand;
        }
        // Any non-text constant is marked Amount, since only numeric against text decides how it
        // is compared.
        operand.type = FieldType::Amount;
        bool ok = false;
        const QString digits = token.text.trimmed();
        const qlonglong whole = digits.toLongLong(&ok);
        // Whole numbers come from any token, trimmed: [amount] = ' 25 ' works. Decimals come only
        // from number tokens, so [amount] > 2.5 works and [amount] > '2.5' throws.
        if (ok) {
            operand.constant = whole;
            return operand;
        }
        const double real = digits.toDouble(&ok);
        if (ok && token.kind == Tok::Number) {
            operand.constant = real;
            return operand;
        }
        throw DataError(QStringLiteral("Data type mismatch in filter expression \"%1\": '%2' is not a number")
                            .arg(m_text, token.text));
    }

    static CompareOp compareOp(const QString &op)
    {
        if (op == QLatin1String("="))
            return CompareOp::Eq;
        if (op == QLatin1String("<>"))
            return CompareOp::Ne;
        if (op == QLatin1String("<"))
            return CompareOp::Lt;
        if (op == QLatin1String(">"))
            return CompareOp::Gt;
        if (op == QLatin1String("<="))
            return CompareOp::Le;
        return CompareOp::Ge; // the tokenizer makes no other operator
    }

    std::unique_ptr<Node> parseLike(const Token &first, bool negated)
    {
        take();
        const Token &pattern = operandToken();
        // like needs a column on the left and a text or number on the right: [name] like 'ab*'. A
        // name as the pattern is rejected.
        if (first.kind != Tok::Name || pattern.kind == Tok::Name)
            throw syntaxError(m_text, QStringLiteral("like needs a column and a pattern"));
        auto node = std::make_unique<Node>(Node::Kind::Like);
        node->a = columnOperand(first);
        node->pattern = TextMatch::LikePattern(pattern.text);
        // "a not like p" becomes Not(Like), the same tree as "not a like p".
        if (!negated)
            return node;
        auto notNode = std::make_unique<Node>(Node::Kind::Not);
        notNode->children.push_back(std::move(node));
        return notNode;
    }

    std::unique_ptr<Node> parseComparison()
    {
        const Token &first = operandToken();
        bool negated = false;
        if (peek().kind == Tok::Not) {
            take();
            negated = true;
            if (peek().kind != Tok::Like)
                throw syntaxError(m_text, QStringLiteral("\"not\" must precede \"like\" here"));
        }
        if (peek().kind == Tok::Like)
            return parseLike(first, negated);
        const Token &op = take();
        if (op.kind != Tok::Op)
            throw syntaxError(m_text, op.kind == Tok::End ? QStringLiteral("a comparison is missing its operator")
                                                          : QStringLiteral("unexpected \"%1\"").arg(op.text));
        const Token &second = operandToken();
        auto node = std::make_unique<Node>(Node::Kind::Compare);
        node->op = compareOp(op.text);
        if (first.kind == Tok::Name && second.kind == Tok::Name) {
            node->a = columnOperand(first);
            node->b = columnOperand(second);
            // A numeric column against a text column compares both as text, the number as decimal
            // digits. Two numeric columns compare as numbers.
            if (node->a.numeric() != node->b.numeric())
                node->a.type = node->b.type = FieldType::Text;
        } else if (first.kind == Tok::Name) {
            node->a = columnOperand(first);
            node->b = constantOperand(second, node->a.type);
        } else if (second.kind == Tok::Name) {
            node->b = columnOperand(second);
            // A constant on the left keeps its place: "5 < x" puts the constant in a and the
            // column in b, so the order of the comparison holds.
            node->a = constantOperand(first, node->b.type);
        } else {
            throw syntaxError(m_text, QStringLiteral("a comparison needs a column"));
        }
        return node;
    }

    QString m_text;
    const FieldList &m_fields;
    QList<Token> m_tokens;
    qsizetype m_pos = 0;
    int m_depth = 0;
};

} // namespace

FilterExpression::FilterExpression() = default;
FilterExpression::~FilterExpression() = default;
FilterExpression::FilterExpression(FilterExpression &&) noexcept = default;
FilterExpression &FilterExpression::operator=(FilterExpression &&) noexcept = default;

FilterExpression FilterExpression::compile(const QString &text, const FieldList &fields)
{
    FilterExpression expression;
    // Empty or blank text leaves no root, and such an expression passes every row.
    if (!text.trimmed().isEmpty())
        expression.m_root = Parser(text, fields).parse();
    return expression;
}

bool FilterExpression::narrows(const FilterExpression &wider) const
{
    // A wider filter with no root passes everything, so any filter narrows it. Otherwise a filter
    // with no root narrows nothing.
    if (!wider.m_root)
        return true;
    return m_root && Narrowing().implies(*m_root, *wider.m_root);
}

bool FilterExpression::matches(const QVector<QVariant> &row) const
{
    // RowValues ignores the row index, so 0 serves.
    return !m_root || m_root->eval(RowValues(row), 0);
}

bool FilterExpression::matches(const FilterRows &rows, int row) const
{
    return !m_root || m_root->eval(rows, row);
}

QString FilterExpression::quoted(const QString &text)
{
    QString doubled = text;
    // Inner quotes are doubled: it's becomes 'it''s'.
    doubled.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

QString FilterExpression::containsPattern(const QString &text)
{
    // mid(1).chopped(1) strips the outer quotes but keeps the doubled inner ones: ab gives '*ab*',
    // and it's gives '*it''s*'.
    return QStringLiteral("'*") + quoted(text).mid(1).chopped(1) + QStringLiteral("*'");
}

} // namespace vajh
