#include "ui/wait_dialog.h"

#include "support/widget_lookup.h"

#include <QProgressBar>
#include <QTimer>
#include <QtTest>

using vajh::WaitDialog;
using vajh::test::child;

// The wait dialog: shown without blocking, closed by itself after ten ticks of its timer.
class WaitDialogTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void closesAfterTenTicks()
    {
        WaitDialog dialog;
        QCOMPARE(dialog.objectName(), QString("TForm4"));
        QCOMPARE(dialog.size(), QSize(221, 72));
        dialog.popup();
        QVERIFY(dialog.isVisible());
        QVERIFY(child<QTimer>(&dialog, "Timer2")->isActive());
        QCOMPARE(child<QProgressBar>(&dialog, "ProgressBar1")->value(), 0);
        for (int tick = 1; tick < 10; ++tick) {
            dialog.advanceProgress();
            QVERIFY(dialog.isVisible());
        }
        dialog.advanceProgress();
        QVERIFY(!dialog.isVisible());
        QVERIFY(!child<QTimer>(&dialog, "Timer2")->isActive());
        // Shown again, it starts from an empty bar.
        dialog.popup();
        QCOMPARE(child<QProgressBar>(&dialog, "ProgressBar1")->value(), 0);
        QTRY_VERIFY(!dialog.isVisible());
    }
};

QTEST_MAIN(WaitDialogTest)
#include "wait_dialog_test.moc"
