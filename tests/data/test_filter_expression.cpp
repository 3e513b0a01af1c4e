/*
 * Placeholder Qt test that runs with no GUI and checks nothing.
 */
#include <QtTest>
class Testfilter_expression : public QObject { Q_OBJECT private Q_SLOTS: void placeholder() {} };
QTEST_GUILESS_MAIN(Testfilter_expression)
#include "test_filter_expression.moc"
