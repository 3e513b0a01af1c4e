#include "app/single_instance.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QUuid>
#include <QtTest>

using vajh::SingleInstance;

// One running copy per program file: a second copy is refused and the first is asked to come forward.
class SingleInstanceTest : public QObject
{
    Q_OBJECT

    static QString freshKey() { return QStringLiteral("vajh-test-") + QUuid::createUuid().toString(QUuid::Id128); }

private Q_SLOTS:
    void secondCopyEndsAndRaisesTheFirst()
    {
        const QString key = freshKey();
        SingleInstance first(key);
        QVERIFY(first.tryStart());
        QSignalSpy raised(&first, &SingleInstance::raiseRequested);

        SingleInstance second(key);
        QVERIFY(!second.tryStart());
        QVERIFY(raised.wait(5000));

        // A third try is refused as well, and asks again.
        SingleInstance third(key);
        QVERIFY(!third.tryStart());
        QTRY_COMPARE(raised.count(), 2);
    }

    void aCopyThatEndsFreesItsPlace()
    {
        const QString key = freshKey();
        {
            SingleInstance first(key);
            QVERIFY(first.tryStart());
        }
        SingleInstance next(key);
        QVERIFY(next.tryStart());
    }

    void copiesOfOtherProgramFilesRunSideBySide()
    {
        const QString a = SingleInstance::keyForProgram("/opt/one/vajh");
        const QString b = SingleInstance::keyForProgram("/opt/two/vajh");
        QVERIFY(a != b);
        QCOMPARE(SingleInstance::keyForProgram("/opt/one/vajh"), a);
        // Folders whose names differ only by where a separator or blank stands are still different folders.
        QVERIFY(SingleInstance::keyForProgram("/opt/on/evajh") != SingleInstance::keyForProgram("/op/ton/evajh"));
        QVERIFY(SingleInstance::keyForProgram("/a/bc/vajh") != SingleInstance::keyForProgram("/ab/c/vajh"));
        QVERIFY(SingleInstance::keyForProgram("/opt/o ne/vajh") != a);
        // Safe for a local socket name and a file name, whatever the path holds.
        const QRegularExpression safe("^[a-z0-9-]{1,40}$");
        QVERIFY(safe.match(SingleInstance::keyForProgram("/tmp/دستگاه 'x'/;rm -rf/vajh")).hasMatch());
        SingleInstance one(a);
        SingleInstance two(b);
        QVERIFY(one.tryStart());
        QVERIFY(two.tryStart());
    }
};

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "single_instance_test.moc"
