/*
 * Checks FilterExpression, the text filter language the windows build: it compiles a filter string
 * against a field list, then tests it against each row. Every test slot goes through the same
 * path: compile the text against m_fields, run matches() over the five rows from rows(), and
 * compare the ids that pass. Compile errors are checked separately, as DataError messages.
 * TextMatch is also tested on its own, for its like() patterns, fold() and foldChange(). The
 * narrows() relation between two compiled filters is checked against its claim and against the
 * rows it lets through.
 */
#include "data/services/data_error.h"
#include "data/store/filter_expression.h"
#include "data/store/text_fold.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace vajh;

// Every expression form the windows build, evaluated over a small snapshot.
class FilterExpressionTest : public QObject
{
    Q_OBJECT

    FieldList m_fields{{QStringLiteral("ID"), FieldType::AutoNumber, 0},
                       {QStringLiteral("Cod_manb"), FieldType::Integer, 0},
                       {QStringLiteral("onvan_manb"), FieldType::Text, 250},
                       {QStringLiteral("cod_tarh"), FieldType::Text, 20},
                       {QStringLiteral("onvan_tarh"), FieldType::Text, 255},
                       {QStringLiteral("tik"), FieldType::Integer, 0},
                       {QStringLiteral("mablagh_darkhasti"), FieldType::Amount, 0}};

    // Builds the five test rows, in the same column order as m_fields. Row 3 has a null tik, row 4
    // a null amount, and row 5 a null code and an empty source title. Those gaps are what the null
    // and empty-text cases rely on.
    QList<QVector<QVariant>> rows() const
    {
        auto row = [](qlonglong id, QVariant code, QString source, QString number, QString title, QVariant tik,
                      QVariant amount) {
            return QVector<QVariant>{id, code, source, number, title, tik, amount};
        };
        return {
            row(1, 1, QString::fromUtf8("اعتبارات استانی"), "12", QString::fromUtf8("ساخت مدرسه"), 1, 0LL),
            row(2, 5, QString::fromUtf8("ماده 180"), "112", QString::fromUtf8("Road repair"), 0, 5000LL),
            row(3, 15, QString::fromUtf8("ملی"), "K-120", QString::fromUtf8("خیابان کشی"), QVariant(), 999999999999999999LL),
            row(4, 16, QString::fromUtf8("O'Brien's source"), "9", QString::fromUtf8("پل يك"), 1, QVariant()),
            row(5, QVariant(), QString(), "100", QString::fromUtf8("ROAD works"), 0, -7LL),
        };
    }

    // Compiles once and keeps row order, so the expected id lists must be written in ascending
    // order. A text that fails to compile throws DataError here instead of returning an empty
    // list.
    QList<qlonglong> matching(const QString &text) const
    {
        const FilterExpression filter = FilterExpression::compile(text, m_fields);
        QList<qlonglong> ids;
        for (const auto &row : rows())
            if (filter.matches(row))
                ids.append(row.at(0).toLongLong());
        return ids;
    }

private Q_SLOTS:
    void matches_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QList<qlonglong>>("ids");
        using L = QList<qlonglong>;
        QTest::newRow("empty shows all") << "" << L{1, 2, 3, 4, 5};
        QTest::newRow("blank shows all") << "   " << L{1, 2, 3, 4, 5};
        // Credit source register
        QTest::newRow("code quoted digits compare as numbers") << "Cod_manb ='1'" << L{1};
        // Equality compares the number, so '5' picks only row 2, not row 3 whose code 15 also
        // contains the digit 5.
        QTest::newRow("code 5 not 15") << "Cod_manb ='5'" << L{2};
        QTest::newRow("code and title") << QString::fromUtf8("Cod_manb ='15' and onvan_manb  like '*مل*'") << L{3};
        QTest::newRow("title contains") << QString::fromUtf8("onvan_manb  like '*ماده*'") << L{2};
        // Inside a quoted literal, two single quotes stand for one. So '*O''Brien*' looks for
        // O'Brien and finds row 4.
        QTest::newRow("doubled quote in pattern") << "onvan_manb  like '*O''Brien*'" << L{4};
        QTest::newRow("code unquoted") << "Cod_manb = 5" << L{2};
        // Project register and pickers
        QTest::newRow("number contains 12") << "cod_tarh like  '*12*'" << L{1, 2, 3};
        // like ignores case: the lowercase 'k' matches the number K-120 of row 3.
        QTest::newRow("number ignores case") << "cod_tarh like  '*k*'" << L{3};
        // Worked example: row 2 has "112" and "Road repair", and row 5 has "100" and "ROAD works".
        // Both contain a 1 and, ignoring case, road, so the result is {2, 5}.
        QTest::newRow("number and title") << "cod_tarh like  '*1*' and onvan_tarh like '*road*'" << L{2, 5};
        QTest::newRow("source title equals") << QString::fromUtf8("onvan_manb = 'ملی' and cod_tarh like  '*2*'") << L{3};
        // Only row 5 has no source title, so comparing with '' selects it alone.
        QTest::newRow("empty source title") << "onvan_manb = ''" << L{5};
        QTest::newRow("duplicate rule") << "cod_tarh = '112' and Cod_manb = 5" << L{2};
        // Arabic and Persian letter forms
        QTest::newRow("persian yeh finds arabic yeh") << QString::fromUtf8("onvan_tarh like '*یک*'") << L{4};
        // Folding runs both ways: an Arabic-form pattern finds a title stored with Persian letter
        // forms.
        QTest::newRow("arabic kaf finds persian kaf") << QString::fromUtf8("onvan_tarh like '*كشي*'") << L{3};
        // Editor, absorption report
        QTest::newRow("zero amounts") << "mablagh_darkhasti = 0" << L{1};
        // Row 3's null tik takes part in neither tik = 1 nor tik <> 1. A comparison with null
        // fails whichever operator is used.
        QTest::newRow("tik = 1") << "tik = 1" << L{1, 4};
        QTest::newRow("null never equals") << "tik <> 1" << L{2, 5};
        QTest::newRow("18-digit amount") << "mablagh_darkhasti = 999999999999999999" << L{3};
        QTest::newRow("negative amount") << "mablagh_darkhasti < 0" << L{5};
        // Operators, precedence, spacing, wildcards
        QTest::newRow("or and precedence") << "Cod_manb = 1 or Cod_manb = 5 and tik = 1" << L{1};
        // Without the brackets, "and" would bind first and give Cod_manb = 1 or (Cod_manb = 5 and
        // tik = 0), which is {1, 2}. The brackets leave only row 2.
        QTest::newRow("parentheses") << "(Cod_manb = 1 or Cod_manb = 5) and tik = 0" << L{2};
        QTest::newRow("not") << "not cod_tarh like '*1*'" << L{4};
        QTest::newRow("ranges") << "Cod_manb >= 5 and Cod_manb <= 15" << L{2, 3};
        QTest::newRow("keywords any case, many blanks") << "Cod_manb   >  1   AND   TIK = 1" << L{4};
        // Only * and % are wildcards. A pattern with ? or _ but neither of those must match the
        // whole text literally, and no number here does.
        QTest::newRow("? and _ are ordinary characters") << "cod_tarh like '1?2' or cod_tarh like '_'" << L{};
        // % behaves like *: '%00' needs a number ending in 00, which only row 5's "100" is.
        QTest::newRow("percent wildcard") << "cod_tarh like '%00'" << L{5};
        QTest::newRow("column names ignore case") << "COD_MANB = 16" << L{4};
        QTest::newRow("text equality ignores case") << "onvan_tarh = 'road REPAIR'" << L{2};
    }

    void matches()
    {
        QFETCH(QString, filter);
        QFETCH(QList<qlonglong>, ids);
        QCOMPARE(matching(filter), ids);
    }

    void rejected_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("message");
        // Quoted digits are accepted for an integer column, but quoted letters are refused while
        // compiling, not while matching.
        QTest::newRow("integer with quoted text") << "Cod_manb ='abc'" << "Data type mismatch";
        QTest::newRow("unknown column") << "nothing = 1" << "Field 'nothing' not found";
        QTest::newRow("unclosed quote") << "onvan_manb like '*x" << "Syntax error";
        // The pattern's quote closes after *a. The rest starts with a bare * that cannot begin a
        // term, so the whole text is refused and no extra "or" clause is added.
        QTest::newRow("quote breaking out") << "onvan_tarh like '*a'*' or 1=1" << "Syntax error";
        QTest::newRow("dangling and") << "tik = 1 and" << "Syntax error";
        QTest::newRow("missing operator") << "tik 1" << "Syntax error";
        QTest::newRow("unclosed parenthesis") << "(tik = 1" << "Syntax error";
        QTest::newRow("stray character") << "tik = 1;" << "Syntax error";
        QTest::newRow("no column") << "1 = 1" << "Syntax error";
        // Only = <> < > <= >= compare; other spellings are not read as one of them.
        QTest::newRow("double equals") << "Cod_manb == 5" << "Syntax error";
        // Each of these two-character spellings is refused instead of being read as = followed by
        // a value or operator.
        QTest::newRow("equals then greater") << "Cod_manb => 5" << "Syntax error";
        QTest::newRow("equals then less") << "Cod_manb =< 5" << "Syntax error";
        QTest::newRow("greater then less") << "Cod_manb >< 5" << "Syntax error";
        QTest::newRow("bang equals") << "Cod_manb != 5" << "Syntax error";
        // Together with the 256-level case in longExpressions, these rows put the bracket depth
        // limit at 256. The limit is reported as an error whether or not the brackets are ever
        // closed.
        QTest::newRow("13000 opening brackets") << QString(13000, '(') << "too deeply nested";
        QTest::newRow("257 levels") << QString(257, '(') + "tik = 1" + QString(257, ')') << "too deeply nested";
    }

    // Every row must throw DataError from compile. The message is only required to contain the
    // expected words, so any extra detail around them does not break the test.
    void rejected()
    {
        QFETCH(QString, filter);
        QFETCH(QString, message);
        try {
            FilterExpression::compile(filter, m_fields);
            QFAIL("the filter was accepted");
        } catch (const DataError &error) {
            QVERIFY2(error.message().contains(message), qPrintable(error.message()));
        }
    }

    // Long input gives a result or an error, never a crash; only brackets count as nesting.
    void longExpressions_data()
    {
        // Very long chains of and, or and not must compile and run. Only bracket depth is limited,
        // so 100000 terms in a row are accepted.
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QList<qlonglong>>("ids");
        using L = QList<qlonglong>;
        const int terms = 100000;
        QStringList same;
        for (int i = 0; i < terms; ++i)
            same.append(QStringLiteral("tik = 1"));
        QTest::newRow("100000-term and chain") << same.join(" and ") << L{1, 4};
        QTest::newRow("100000-term or chain") << same.join(" or ") << L{1, 4};
        QTest::newRow("100000 nots") << QStringLiteral("not ").repeated(terms) + "tik = 1" << L{1, 4};
        // An odd count of nots negates tik = 1. Row 3, whose null tik fails the comparison, passes
        // here even though "tik <> 1" excludes it: not turns a failed comparison into a pass.
        QTest::newRow("100001 nots") << QStringLiteral("not ").repeated(terms + 1) + "tik = 1" << L{2, 3, 5};
        QTest::newRow("256 levels") << QString(256, '(') + "tik = 1" + QString(256, ')') << L{1, 4};
    }

    void longExpressions()
    {
        QFETCH(QString, filter);
        QFETCH(QList<qlonglong>, ids);
        QCOMPARE(matching(filter), ids);
    }

    void likePatterns_data()
    {
        // Each row calls TextMatch::like directly, without compiling a filter, so pattern rules
        // are checked apart from parsing.
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("matches");
        QTest::newRow("underscore is itself") << "a_b" << "a_b" << true;
        QTest::newRow("underscore is not any character") << "axb" << "a_b" << false;
        QTest::newRow("question mark is itself") << "a?b" << "*?*" << true;
        QTest::newRow("question mark is not any character") << "axb" << "a?b" << false;
        QTest::newRow("star matches nothing") << "" << "*" << true;
        QTest::newRow("no wildcard is equality") << "abc" << "ab" << false;
        QTest::newRow("head and tail") << "abc" << "a*c" << true;
        QTest::newRow("tail found at the end") << "abcabc" << "*bc" << true;
        QTest::newRow("runs in order") << "aXbXc" << "*x*x*" << true;
        QTest::newRow("runs out of order") << "bXa" << "*a*b*" << false;
        // "a*ab" needs the head "a" and the tail "ab" to use separate characters, which takes at
        // least three. "ab" has only two.
        QTest::newRow("head and tail may not overlap") << "ab" << "a*ab" << false;
        // In "abc", the only "bc" run is at positions 1 to 2. The final "c" would have to come
        // after it, but no character is left, so the match fails.
        QTest::newRow("middle run may not reach into the tail") << "abc" << "a*bc*c" << false;
        QTest::newRow("percent like star") << "ABC" << "a%c" << true;
        QTest::newRow("yeh and kaf forms") << QString::fromUtf8("كيك") << QString::fromUtf8("*یک") << true;
        // A blank and a zero-width non-joiner are the same letter gap, either way round.
        QTest::newRow("blank finds non-joiner") << QString::fromUtf8("لوله\u200cکشی") << QString::fromUtf8("*لوله کشی*") << true;
        // Either way round, a blank in the pattern and a zero-width non-joiner in the value count
        // as the same gap. Leaving the gap out entirely does not match.
        QTest::newRow("non-joiner finds blank") << QString::fromUtf8("لوله کشی") << QString::fromUtf8("*لوله\u200cکشی*") << true;
        QTest::newRow("a gap is not no gap") << QString::fromUtf8("لوله\u200cکشی") << QString::fromUtf8("*لولهکشی*") << false;
        // Digits of every set are the same digits.
        QTest::newRow("ASCII finds Persian digits") << QString::fromUtf8("طرح ۰۱۳") << "*013*" << true;
        // Digits from different digit sets fold to the same digit, so the same number written in
        // different sets matches. A different digit still fails.
        QTest::newRow("Persian finds Arabic-Indic digits") << QString::fromUtf8("٠١٣") << QString::fromUtf8("۰۱۳") << true;
        QTest::newRow("other digits stay other") << QString::fromUtf8("۰۱۴") << "*013*" << false;
    }

    void likePatterns()
    {
        QFETCH(QString, value);
        QFETCH(QString, pattern);
        QFETCH(bool, matches);
        QCOMPARE(TextMatch::like(value, pattern), matches);
    }

    // A narrower filter is tested only on the rows the wider one passed, so claiming it wrongly
    // would hide rows. Each claim is checked on the rows too.
    void narrowing_data()
    {
        // narrows(wide) claims that every row passing the narrow filter also passes the wide one.
        // This lets the caller test the narrow filter only on rows the wide one already kept.
        QTest::addColumn<QString>("narrow");
        QTest::addColumn<QString>("wide");
        QTest::addColumn<bool>("narrows");
        const QString title = QStringLiteral("onvan_tarh like ");
        QTest::newRow("a character added") << title + "'*ساخ*'" << title + "'*سا*'" << true;
        QTest::newRow("a character taken away") << title + "'*سا*'" << title + "'*ساخ*'" << false;
        // Adding a letter inside the run, not at either end, makes a text that need not contain
        // the old run, so no narrowing is claimed.
        QTest::newRow("added inside") << title + "'*سخت*'" << title + "'*ست*'" << false;
        QTest::newRow("folded alike") << title + "'*ROAD*'" << title + "'*oa*'" << true;
        QTest::newRow("yeh forms") << title + "'*پل يك*'" << title + "'*پل ی*'" << true;
        QTest::newRow("a second box typed in") << title + "'*Ro*' and cod_tarh like '*1*'" << title + "'*Ro*'" << true;
        QTest::newRow("the second box emptied") << title + "'*Ro*'" << title + "'*Ro*' and cod_tarh like '*1*'" << false;
        QTest::newRow("both boxes, one longer")
            << title + "'*Roa*' and cod_tarh like '*1*'" << title + "'*Ro*' and cod_tarh like '*1*'" << true;
        QTest::newRow("another column") << "cod_tarh like '*12*'" << title + "'*1*'" << false;
        QTest::newRow("runs apart") << title + "'*a*d*'" << title + "'*ad*'" << false;
        QTest::newRow("whole text holds the run") << title + "'road works'" << title + "'*oa*'" << true;
        // 'R*' accepts more texts than 'Ro*', so it is the wider filter, not the narrower.
        QTest::newRow("starts with") << title + "'R*'" << title + "'Ro*'" << false;
        QTest::newRow("not, longer") << "not " + title + "'*Roa*'" << "not " + title + "'*Ro*'" << false;
        // not reverses the relation: not *Ro* excludes more than not *Roa*, so it is the narrower
        // one.
        QTest::newRow("not, shorter") << "not " + title + "'*Ro*'" << "not " + title + "'*Roa*'" << true;
        QTest::newRow("either narrower") << title + "'*Roa*' or " + title + "'*Rep*'" << title + "'*R*'" << true;
        // An "or" narrows only if every branch narrows; cod_tarh = '9' bears no relation to the
        // title pattern.
        QTest::newRow("one of either") << title + "'*Roa*' or cod_tarh = '9'" << title + "'*R*'" << false;
        QTest::newRow("within an or") << title + "'*Roa*'" << title + "'*Ro*' or cod_tarh = '9'" << true;
        QTest::newRow("equal comparisons") << "Cod_manb >= 5" << "Cod_manb >= 5" << true;
        QTest::newRow("another constant") << "Cod_manb >= 15" << "Cod_manb >= 5" << false;
        // Equality does not narrow by extension: '12' is a different value from '1', not a subset
        // of it.
        QTest::newRow("a number typed on") << "cod_tarh = '12'" << "cod_tarh = '1'" << false;
        // An empty filter passes every row, so any filter narrows it, and nothing but another
        // empty filter is narrowed by it.
        QTest::newRow("from no filter") << title + "'*R*'" << "" << true;
        QTest::newRow("to no filter") << "" << title + "'*R*'" << false;
    }

    void narrowing()
    {
        QFETCH(QString, narrow);
        QFETCH(QString, wide);
        QFETCH(bool, narrows);
        // The claim is checked first. When narrowing is claimed, the ids of the narrow filter must
        // also be a subset of the wide filter's ids on the real rows.
        QCOMPARE(FilterExpression::compile(narrow, m_fields).narrows(FilterExpression::compile(wide, m_fields)), narrows);
        if (narrows) {
            const QList<qlonglong> wider = matching(wide);
            for (qlonglong id : matching(narrow))
                QVERIFY(wider.contains(id));
        }
    }

    // What folding changes in a text, told without folding, must agree with fold() whatever the
    // text mixes (case that folds to two letters, dotted I, Persian and Arabic digits and letters,
    // the non-joiner, characters beyond the basic plane): a text said to need nothing, or only
    // blanks for non-joiners, is exactly that, and one said to fold unit for unit folds so.
    static QString foldedUnitByUnit(const QString &text)
    {
        // Folds each UTF-16 unit on its own through the unit table, the shortcut that UnitByUnit
        // allows.
        QString folded = text;
        for (QChar &ch : folded)
            ch = QChar(TextMatch::unitFoldTable()[ch.unicode()]);
        return folded;
    }

    static void checkFoldChange(const QString &text)
    {
        // Works out the expected class without calling foldChange, testing strictest first. None:
        // folding changes nothing. NonJoinersOnly: folding equals replacing each non-joiner with a
        // blank. UnitByUnit: every unit folds to exactly one unit. Whole: anything else. Any
        // surrogate rules out the first two classes.
        const QString folded = TextMatch::fold(text);
        QString blanks = text;
        blanks.replace(QChar(0x200C), QLatin1Char(' '));
        const bool beyondBasicPlane = std::any_of(text.cbegin(), text.cend(), [](QChar ch) { return ch.isSurrogate(); });
        // A unit counts as one-to-one only if it is not half of a surrogate pair and folding it
        // alone gives a single unit. Characters that fold to two letters fail this test.
        const bool eachUnitToOne = std::all_of(text.cbegin(), text.cend(), [](QChar ch) {
            return !ch.isSurrogate() && TextMatch::fold(QStringView(&ch, 1)).size() == 1;
        });
        TextMatch::FoldChange expected = TextMatch::FoldChange::Whole;
        if (folded == text && !beyondBasicPlane)
            expected = TextMatch::FoldChange::None;
        else if (folded == blanks && !beyondBasicPlane)
            expected = TextMatch::FoldChange::NonJoinersOnly;
        else if (eachUnitToOne)
            expected = TextMatch::FoldChange::UnitByUnit;
        // The text is attached to the failure message so the failing mix is printed.
        QVERIFY2(TextMatch::foldChange(text) == expected, qPrintable(text));
        if (expected == TextMatch::FoldChange::UnitByUnit)
            QCOMPARE(foldedUnitByUnit(text), folded);
    }

    void foldChangesAgreesWithFolding()
    {
        // The pieces mix the cases the check must survive: letter forms, mixed digit sets, the
        // non-joiner, multi-letter case folds, a ligature, and characters beyond the basic plane.
        const QString pieces = QString::fromUtf8("سلام پل یکي ك ک ۱۲٣4 \u200c - aZß İ ﬁ Σς ǅ 😀 𐐀 ٔ ");
        // The fixed seed makes the 20000 random texts the same on every run, so a failure can be
        // reproduced.
        QRandomGenerator random(1403);
        for (int i = 0; i < 20000; ++i) {
            QString text;
            const int length = random.bounded(0, 6);
            for (int k = 0; k < length; ++k) {
                const qsizetype at = random.bounded(int(pieces.size()));
                // A surrogate is never taken alone. If the drawn position is a low surrogate, the
                // pair is taken from the unit before it, otherwise from the drawn unit onward.
                text += pieces.at(at).isSurrogate() ? pieces.mid(at - (pieces.at(at).isLowSurrogate() ? 1 : 0), 2)
                                                    : pieces.mid(at, 1);
            }
            checkFoldChange(text);
            // Stops at the first failure so one bad case is reported, not thousands.
            if (QTest::currentTestFailed())
                return;
        }
        // Then checks each non-surrogate unit of the basic plane between two ASCII letters,
        // covering every unit at least once.
        for (char32_t unit = 0; unit < 0x10000; ++unit) {
            if (QChar::isSurrogate(unit))
                continue;
            checkFoldChange(QStringLiteral("a") + QChar(char16_t(unit)) + QStringLiteral("b"));
            if (QTest::currentTestFailed())
                return;
        }
    }

    void quotingHelpersKeepTypedTextInsideItsQuotes()
    {
        const QString typed = QStringLiteral("a' or cod_tarh like '*");
        // quoted() wraps the text in single quotes and doubles each quote inside. The typed text
        // then stays a single literal and cannot add clauses.
        QCOMPARE(FilterExpression::quoted(typed), QStringLiteral("'a'' or cod_tarh like ''*'"));
        QCOMPARE(FilterExpression::containsPattern(QStringLiteral("O'B")), QStringLiteral("'*O''B*'"));
        // The injection attempt becomes a literal pattern that no title contains, so it matches
        // nothing, while a real apostrophe still finds row 4.
        QCOMPARE(matching(QStringLiteral("onvan_tarh like ") + FilterExpression::containsPattern(typed)), QList<qlonglong>{});
        QCOMPARE(matching(QStringLiteral("onvan_manb like ") + FilterExpression::containsPattern(QStringLiteral("O'Brien"))),
                 QList<qlonglong>{4});
    }
};

QTEST_GUILESS_MAIN(FilterExpressionTest)
#include "filter_expression_test.moc"
