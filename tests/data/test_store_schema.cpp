#include <QtTest>
class Teststore_schema : public QObject { Q_OBJECT private Q_SLOTS: void placeholder() {} };
QTEST_GUILESS_MAIN(Teststore_schema)
#include "test_store_schema.moc"
