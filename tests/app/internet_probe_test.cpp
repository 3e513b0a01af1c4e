#include "ui/start/internet_probe.h"

#include "data/settings.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <memory>

using vajh::InternetProbe;
using SystemState = InternetProbe::SystemState;

Q_DECLARE_METATYPE(InternetProbe::SystemState)

// The probe's decision, and that it answers off the user-interface thread.
class InternetProbeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decision_data()
    {
        QTest::addColumn<SystemState>("system");
        QTest::addColumn<QStringList>("answering"); // addresses that accept a connection
        QTest::addColumn<bool>("online");
        QTest::addColumn<QStringList>("tried");

        const QStringList all{"1.1.1.1:443", "8.8.8.8:443", "9.9.9.9:443"};
        QTest::newRow("system online") << SystemState::Online << QStringList{} << true << QStringList{};
        QTest::newRow("system offline: no address tried") << SystemState::Offline << all << false << QStringList{};
        QTest::newRow("unknown: first answers") << SystemState::Unknown << QStringList{"1.1.1.1:443"} << true
                                                << QStringList{"1.1.1.1:443"};
        QTest::newRow("unknown: third answers") << SystemState::Unknown << QStringList{"9.9.9.9:443"} << true << all;
        QTest::newRow("unknown: none answers") << SystemState::Unknown << QStringList{} << false << all;
    }

    void decision()
    {
        QFETCH(SystemState, system);
        QFETCH(QStringList, answering);
        QFETCH(bool, online);
        QFETCH(QStringList, tried);
        QStringList attempts;
        InternetProbe::Checker checker{[system] { return system; },
                                       [&](const QString &host, quint16 port, int timeoutMs) {
                                           Q_ASSERT(timeoutMs > 0 && timeoutMs <= 4000);
                                           const QString address = host + ':' + QString::number(port);
                                           attempts.append(address);
                                           return answering.contains(address);
                                       }};
        QCOMPARE(InternetProbe::check(checker, InternetProbe::defaultAddresses(), 4000), online);
        QCOMPARE(attempts, tried);
    }

    void addressesComeFromTheSettings()
    {
        QTemporaryDir dir;
        vajh::Settings settings(dir.filePath("vajh.ini"));
        QCOMPARE(InternetProbe::addresses(settings), InternetProbe::defaultAddresses());
        QCOMPARE(InternetProbe::defaultAddresses().size(), 3);
        settings.setValue(InternetProbe::kAddressesKey, QStringList{"10.0.0.1:80", "[::1]:8080"});
        QCOMPARE(InternetProbe::addresses(settings), (QStringList{"10.0.0.1:80", "[::1]:8080"}));
        QStringList attempts;
        InternetProbe::Checker checker{[] { return SystemState::Unknown; },
                                       [&](const QString &host, quint16 port, int) {
                                           attempts.append(host + ' ' + QString::number(port));
                                           return false;
                                       }};
        InternetProbe::check(checker, InternetProbe::addresses(settings), 4000);
        QCOMPARE(attempts, (QStringList{"10.0.0.1 80", "::1 8080"}));
    }

    void answersWithoutBlockingTheCaller()
    {
        auto gate = std::make_shared<QSemaphore>();
        std::atomic<bool> onMainThread{true};
        QThread *main = QThread::currentThread();
        InternetProbe::Checker checker{[gate, &onMainThread, main] {
                                           onMainThread = QThread::currentThread() == main;
                                           gate->acquire();
                                           return SystemState::Online;
                                       },
                                       nullptr};
        InternetProbe probe(checker, {}, 60000);
        QSignalSpy finished(&probe, &InternetProbe::finished);
        probe.start();
        // The caller's event loop keeps running while the probe waits.
        bool ticked = false;
        QTimer::singleShot(0, this, [&] { ticked = true; });
        QTRY_VERIFY(ticked);
        QVERIFY(!probe.hasResult());
        gate->release();
        QVERIFY(finished.wait(5000));
        QCOMPARE(finished.first().first().toBool(), true);
        QVERIFY(!onMainThread);
        QVERIFY(probe.isOnline());
    }

    // The system's network information is loaded on the window thread as the probe starts, before
    // the worker asks for its reading.
    void preparesOnTheWindowThreadBeforeTheWorkerAsks()
    {
        QThread *main = QThread::currentThread();
        std::atomic<bool> preparedOnMainThread{false};
        std::atomic<bool> preparedBeforeAsking{false};
        InternetProbe::Checker checker{[&] {
                                           preparedBeforeAsking = preparedOnMainThread.load();
                                           return SystemState::Offline;
                                       },
                                       nullptr,
                                       [&] { preparedOnMainThread = QThread::currentThread() == main; }};
        InternetProbe probe(checker, {}, 60000);
        QSignalSpy finished(&probe, &InternetProbe::finished);
        QVERIFY(!probe.isStarted());
        probe.start();
        QVERIFY(probe.isStarted());
        QVERIFY(preparedOnMainThread);
        QVERIFY(finished.wait(5000));
        QVERIFY(preparedBeforeAsking);
    }

    void aProbeStuckPastItsBudgetCountsAsOffline()
    {
        auto gate = std::make_shared<QSemaphore>();
        InternetProbe::Checker checker{[gate] {
                                           gate->acquire();
                                           return SystemState::Online;
                                       },
                                       nullptr};
        {
            InternetProbe probe(checker, {}, 50);
            QSignalSpy finished(&probe, &InternetProbe::finished);
            probe.start();
            QVERIFY(finished.wait(10000));
            QCOMPARE(finished.first().first().toBool(), false);
            // The late answer of the worker is not taken.
            gate->release();
            QTest::qWait(50);
            QCOMPARE(finished.count(), 1);
            QVERIFY(!probe.isOnline());
        }
    }
};

QTEST_GUILESS_MAIN(InternetProbeTest)
#include "internet_probe_test.moc"
