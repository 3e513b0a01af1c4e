/*
 * Compiles a filter text against a field list into a tree, then tests rows against that tree.
 * tokenize splits the text into tokens closed by an End token. Parser descends through them with
 * "or" binding loosest, then "and", then "not" and parentheses, then single comparisons. Along the
 * way it turns names into column indices and converts constants to the type they are compared as,
 * so Node::eval does no lookups per row. Syntax errors, unknown fields and bad numbers throw
 * DataError while compiling. Blank text compiles to no tree, and that matches every row.
 */
#include "data/filter_expression.h"

#include "data/data_error.h"
#include "data/text_collation.h"

#include <QList>

namespace vajh {

// ---------------------------------------------------------------------------------------------
// Text matching

namespace TextMatch {

// Case-folds first, then maps Arabic yeh and kaf to their Persian forms one character at a time,
// so text typed with either keyboard compares equal.
QString fold(const QString &text)
{
    QString folded = text.toCaseFolded();
    for (QChar &ch : folded) {
        if (ch == QChar(0x064A)) // Arabic yeh
            ch = QChar(0x06CC);
        else if (ch == QChar(0x0643)) // Arabic kaf
            ch = QChar(0x06A9);
    }
    return folded;
}

// Both sides are folded. '?' and '_' stand for one character, '*' and '%' for any run including
// none, and no character escapes them. For example, "abcd" against "ab*d": a and b match, then '*'
// records starP=2, starV=2. 'd' against 'c' fails, so the match backtracks to pi=3, vi=3, and 'd'
// matches, giving true.
bool like(const QString &value, const QString &pattern)
{
    const QString v = fold(value);
    const QString p = fold(pattern);
    // Greedy match with one backtrack point per "any run" wildcard.
    qsizetype vi = 0, pi = 0, starP = -1, starV = 0;
    while (vi < v.size()) {
        if (pi < p.size() && (p[pi] == QLatin1Char('?') || p[pi] == QLatin1Char('_') || p[pi] == v[vi])) {
            ++vi;
            ++pi;
        } else if (pi < p.size() && (p[pi] == QLatin1Char('*') || p[pi] == QLatin1Char('%'))) {
            starP = pi++;
            starV = vi;
        } else if (starP >= 0) {
            // Backtrack: the last wildcard absorbs one more character of the value, and the
            // pattern resumes just after it.
            pi = starP + 1;
            vi = ++starV;
        } else {
            return false;
        }
    }
    // Wildcards left at the pattern's end match the empty rest of the value.
    while (pi < p.size() && (p[pi] == QLatin1Char('*') || p[pi] == QLatin1Char('%')))
        ++pi;
    return pi == p.size();
}

} // namespace TextMatch

// ---------------------------------------------------------------------------------------------
// Tokens

namespace {

enum class Tok { End, Name, Text, Number, Op, LParen, RParen, And, Or, Not, Like };

struct Token
{
    Tok kind = Tok::End;
    QString text;
    // Offset in the filter text where the token starts; the End token carries the text's length.
    qsizetype at = 0;
};

DataError syntaxError(const QString &filter, const QString &what)
{
    return DataError(QStringLiteral("Syntax error in filter expression \"%1\": %2").arg(filter, what));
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
        // Quoted text, in which two quotes in a row stand for one: 'it''s' gives it's. Reaching
        // the end before a closing quote throws.
        if (c == QLatin1Char('\'')) {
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
                    break;
                }
                text += s[i++];
            }
            tokens.append({Tok::Text, text, start});
        } else if (c.isDigit() || ((c == QLatin1Char('-') || c == QLatin1Char('.')) && i + 1 < s.size() && s[i + 1].isDigit())) {
            ++i;
            while (i < s.size() && (s[i].isDigit() || s[i] == QLatin1Char('.')))
                ++i;
            tokens.append({Tok::Number, s.mid(start, i - start), start});
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            while (i < s.size() && (s[i].isLetterOrNumber() || s[i] == QLatin1Char('_')))
                ++i;
            const QString word = s.mid(start, i - start);
            const QString lower = word.toLower();
            Tok kind = Tok::Name;
            // Keywords are recognised in any letter case. A column with a keyword's name can still
            // be written in brackets, which always yields a Name.
            if (lower == QLatin1String("and"))
                kind = Tok::And;
            else if (lower == QLatin1String("or"))
                kind = Tok::Or;
            else if (lower == QLatin1String("not"))
                kind = Tok::Not;
            else if (lower == QLatin1String("like"))
                kind = Tok::Like;
            tokens.append({kind, word, start});
        } else if (c == QLatin1Char('[')) {
            // A bracketed name runs to the first ']', spaces included, so a name containing ']'
            // cannot be written this way.
            const qsizetype close = s.indexOf(QLatin1Char(']'), i);
            if (close < 0)
                throw syntaxError(s, QStringLiteral("a bracketed name is not closed"));
            tokens.append({Tok::Name, s.mid(i + 1, close - i - 1), start});
            i = close + 1;
        } else if (c == QLatin1Char('(')) {
            tokens.append({Tok::LParen, QStringLiteral("("), start});
            ++i;
        } else if (c == QLatin1Char(')')) {
            tokens.append({Tok::RParen, QStringLiteral(")"), start});
            ++i;
        } else if (c == QLatin1Char('=') || c == QLatin1Char('<') || c == QLatin1Char('>')) {
            QString op(c);
            ++i;
            // A second character joins the operator when it is '=', or when '<' is followed by
            // '>'.
            if (i < s.size() && (s[i] == QLatin1Char('=') || (c == QLatin1Char('<') && s[i] == QLatin1Char('>')))) {
                op += s[i];
                ++i;
            }
            tokens.append({Tok::Op, op, start});
        } else {
            throw syntaxError(s, QStringLiteral("unexpected character '%1'").arg(c));
        }
    }
    // The End sentinel lets peek() look one token ahead without a bounds check.
    tokens.append({Tok::End, QString(), s.size()});
    return tokens;
}

enum class CompareOp { Eq, Ne, Lt, Gt, Le, Ge };

// Ge is returned for any text the earlier tests don't match.
CompareOp compareOp(const QString &op)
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
    return CompareOp::Ge;
}

// `order` is negative, zero or positive as the left operand sorts before, equal to or after the
// right.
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

// An operand: a column of the row, or a constant already converted to the type it is compared as.
struct Operand
{
    // -1 marks a constant, which is then read from `constant`.
    int column = -1;
    FieldType type = FieldType::Text;
    QVariant constant;

    // QList::value gives a null QVariant for a column past the row's end, and eval treats that as
    // not matching.
    QVariant value(const QVector<QVariant> &row) const { return column >= 0 ? row.value(column) : constant; }
    // Every field type other than Text is compared as a number.
    bool numeric() const { return type != FieldType::Text; }
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Tree

struct FilterExpression::Node
{
    enum class Kind { And, Or, Not, Compare, Like } kind;
    explicit Node(Kind k) : kind(k) {}
    std::unique_ptr<Node> left;
    std::unique_ptr<Node> right;
    CompareOp op = CompareOp::Eq;
    Operand a;
    Operand b;

    // A comparison or like involving a null is false. Because of that, "not x = 1" is true for a
    // row whose x is null.
    bool eval(const QVector<QVariant> &row) const
    {
        switch (kind) {
        case Kind::And: return left->eval(row) && right->eval(row);
        case Kind::Or: return left->eval(row) || right->eval(row);
        case Kind::Not: return !left->eval(row);
        case Kind::Like: {
            const QVariant value = a.value(row);
            return !value.isNull() && TextMatch::like(value.toString(), b.constant.toString());
        }
        case Kind::Compare: {
            const QVariant x = a.value(row);
            const QVariant y = b.value(row);
            if (x.isNull() || y.isNull())
                return false;
            int order = 0;
            if (a.numeric() && b.numeric()) {
                const double dx = x.toDouble(), dy = y.toDouble();
                const qlonglong lx = x.toLongLong(), ly = y.toLongLong();
                // Integers are compared as 64-bit values unless either side is a double:
                // 9007199254740993 and 9007199254740992 are equal as doubles but differ here.
                const bool whole = x.typeId() != QMetaType::Double && y.typeId() != QMetaType::Double;
                order = whole ? (lx < ly ? -1 : lx > ly ? 1 : 0) : (dx < dy ? -1 : dx > dy ? 1 : 0);
            } else if (op == CompareOp::Eq || op == CompareOp::Ne) {
                order = x.toString().compare(y.toString(), Qt::CaseInsensitive);
            } else {
                order = compareText(x.toString(), y.toString());
            }
            return holds(op, order);
        }
        }
        return false;
    }
};

namespace {

class Parser
{
public:
    // The whole text is tokenized up front. `fields` is held by reference, so it must outlive the
    // parser.
    Parser(const QString &text, const FieldList &fields) : m_text(text), m_fields(fields), m_tokens(tokenize(text)) {}

    std::unique_ptr<FilterExpression::Node> parse()
    {
        auto root = parseOr();
        if (peek().kind != Tok::End)
            throw syntaxError(m_text, QStringLiteral("unexpected \"%1\"").arg(peek().text));
        return root;
    }

private:
    using Node = FilterExpression::Node;

    const Token &peek() const { return m_tokens.at(m_pos); }
    Token take() { return m_tokens.at(m_pos++); }

    // Also used for Not, which fills only `left` and leaves `right` null.
    std::unique_ptr<Node> binary(Node::Kind kind, std::unique_ptr<Node> l, std::unique_ptr<Node> r)
    {
        auto node = std::make_unique<Node>(Node{kind});
        node->left = std::move(l);
        node->right = std::move(r);
        return node;
    }

    // Left-associative: "a or b or c" becomes ((a or b) or c), and "and" groups tighter than "or".
    std::unique_ptr<Node> parseOr()
    {
        auto node = parseAnd();
        while (peek().kind == Tok::Or) {
            take();
            node = binary(Node::Kind::Or, std::move(node), parseAnd());
        }
        return node;
    }

    std::unique_ptr<Node> parseAnd()
    {
        auto node = parseNot();
        while (peek().kind == Tok::And) {
            take();
            node = binary(Node::Kind::And, std::move(node), parseNot());
        }
        return node;
    }

    std::unique_ptr<Node> parseNot()
    {
        if (peek().kind == Tok::Not) {
            take();
            // Recursing lets "not not x" stack. Each "not" covers only the following parenthesised
            // group or comparison, not a whole "and" chain.
            return binary(Node::Kind::Not, parseNot(), nullptr);
        }
        if (peek().kind == Tok::LParen) {
            take();
            auto inner = parseOr();
            // A missing ')' throws here, including when the End token is reached.
            if (take().kind != Tok::RParen)
                throw syntaxError(m_text, QStringLiteral("a parenthesis is not closed"));
            return inner;
        }
        return parseComparison();
    }

    Token operandToken()
    {
        const Token token = take();
        if (token.kind != Tok::Name && token.kind != Tok::Text && token.kind != Tok::Number)
            throw syntaxError(m_text, token.kind == Tok::End ? QStringLiteral("the expression ends too early")
                                                             : QStringLiteral("unexpected \"%1\"").arg(token.text));
        return token;
    }

    // Matching ignores letter case; with duplicate names the first field wins.
    int columnOf(const QString &name) const
    {
        for (int i = 0; i < m_fields.size(); ++i)
            if (m_fields.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
                return i;
        throw DataError(QStringLiteral("Field '%1' not found").arg(name));
    }

    Operand columnOperand(const Token &token) const
    {
        Operand operand;
        operand.column = columnOf(token.text);
        operand.type = m_fields.at(operand.column).type;
        return operand;
    }

    // A constant compared with something of type `as`.
    Operand constantOperand(const Token &token, FieldType as) const
    {
        Operand operand;
        if (as == FieldType::Text) {
            operand.type = FieldType::Text;
            operand.constant = token.text;
            return operand;
        }
        operand.type = FieldType::Amount;
        bool ok = false;
        const QString digits = token.text.trimmed();
        const qlonglong whole = digits.toLongLong(&ok);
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

    std::unique_ptr<Node> parseComparison()
    {
        const Token first = operandToken();
        bool negated = false;
        // "not" in this position must be followed by "like", so "x not like 'a*'" is the only
        // infix form of not.
        if (peek().kind == Tok::Not) {
            take();
            negated = true;
            if (peek().kind != Tok::Like)
                throw syntaxError(m_text, QStringLiteral("\"not\" must precede \"like\" here"));
        }
        if (peek().kind == Tok::Like) {
            take();
            const Token pattern = operandToken();
            // Like needs a column on the left and a text or number pattern on the right.
            if (first.kind != Tok::Name || pattern.kind == Tok::Name)
                throw syntaxError(m_text, QStringLiteral("like needs a column and a pattern"));
            auto node = std::make_unique<Node>(Node{Node::Kind::Like});
            node->a = columnOperand(first);
            // The pattern is stored raw; it is folded again on every evaluation.
            node->b.constant = pattern.text;
            return negated ? binary(Node::Kind::Not, std::move(node), nullptr) : std::move(node);
        }
        const Token op = take();
        if (op.kind != Tok::Op)
            throw syntaxError(m_text, op.kind == Tok::End ? QStringLiteral("a comparison is missing its operator")
                                                          : QStringLiteral("unexpected \"%1\"").arg(op.text));
        const Token second = operandToken();
        auto node = std::make_unique<Node>(Node{Node::Kind::Compare});
        node->op = compareOp(op.text);
        if (first.kind == Tok::Name && second.kind == Tok::Name) {
            node->a = columnOperand(first);
            node->b = columnOperand(second);
            // When a numeric column meets a text column, both are compared as text.
            if (node->a.numeric() != node->b.numeric())
                node->a.type = node->b.type = FieldType::Text;
        } else if (first.kind == Tok::Name) {
            node->a = columnOperand(first);
            node->b = constantOperand(second, node->a.type);
        } else if (second.kind == Tok::Name) {
            node->b = columnOperand(second);
            node->a = constantOperand(first, node->b.type);
        } else {
            // Comparing two constants is rejected.
            throw syntaxError(m_text, QStringLiteral("a comparison needs a column"));
        }
        return node;
    }

    QString m_text;
    const FieldList &m_fields;
    QList<Token> m_tokens;
    qsizetype m_pos = 0;
};

} // namespace

FilterExpression::FilterExpression() = default;
// Defaulted here because Node is complete only in this file, and the destructor of
// unique_ptr<Node> needs the complete type.
FilterExpression::~FilterExpression() = default;
FilterExpression::FilterExpression(FilterExpression &&) noexcept = default;
FilterExpression &FilterExpression::operator=(FilterExpression &&) noexcept = default;

FilterExpression FilterExpression::compile(const QString &text, const FieldList &fields)
{
    FilterExpression expression;
    // Blank or whitespace-only text leaves m_root empty, and matches() then accepts every row.
    if (!text.trimmed().isEmpty())
        expression.m_root = Parser(text, fields).parse();
    return expression;
}

bool FilterExpression::matches(const QVector<QVariant> &row) const
{
    return !m_root || m_root->eval(row);
}

QString FilterExpression::quoted(const QString &text)
{
    QString doubled = text;
    doubled.replace(QLatin1Char('\''), QStringLiteral("''"));
    // Produces a Text token that reads back unchanged: it's becomes 'it''s'.
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

QString FilterExpression::containsPattern(const QString &text)
{
    QString doubled = text;
    doubled.replace(QLatin1Char('\''), QStringLiteral("''"));
    // Wraps the text in '*' so a like matches it anywhere, for example ab becomes '*ab*'. Wildcard
    // characters inside the text keep their wildcard meaning.
    return QStringLiteral("'*") + doubled + QStringLiteral("*'");
}

} // namespace vajh
