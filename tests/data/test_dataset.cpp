/*
 * Placeholder Qt test that runs with no GUI and checks nothing.
 */
#include <QtTest>
class Testdataset : public QObject { Q_OBJECT private Q_SLOTS: void placeholder() {} };
QTEST_GUILESS_MAIN(Testdataset)
#include "test_dataset.moc"
