/*
 * Placeholder Qt test that runs with no GUI and checks nothing.
 */
#include <QtTest>
class Testpersian_date : public QObject { Q_OBJECT private Q_SLOTS: void placeholder() {} };
QTEST_GUILESS_MAIN(Testpersian_date)
#include "test_persian_date.moc"
