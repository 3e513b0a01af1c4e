/*
 * Checks InternetProbe's decision through checkers built in the test: a function answering the
 * system state, and a connect function that records every host and port it is asked for. A system
 * that reports Online or Offline decides at once; Unknown makes the probe try the addresses in
 * order until one connects. Other tests cover reading the addresses from Settings, turning routing
 * tables into a system state, and the real system checker against a local listening socket. The
 * asynchronous probe object is also checked: it answers through its finished signal without
 * blocking its caller, and it reports offline once its time budget runs out.
 */
#include "ui/start/internet_probe.h"

#include "data/services/settings.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <memory>

#ifdef Q_OS_WIN
#include <QTcpServer>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

using vajh::InternetProbe;
using vajh::Setting;
using SystemState = InternetProbe::SystemState;

// Registered so the enum can serve as a test data column.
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

        // The three defaults, in the order the probe tries them; it stops at the first that
        // connects, so tried lists only the addresses up to that one.
        const QStringList all{"1.1.1.1:443", "8.8.8.8:443", "9.9.9.9:443"};
        QTest::newRow("system online") << SystemState::Online << QStringList{} << true << QStringList{};
        QTest::newRow("system offline: no address tried") << SystemState::Offline << all << false << QStringList{};
        QTest::newRow("unknown: first answers") << SystemState::Unknown << QStringList{"1.1.1.1:443"} << true
                                                << QStringList{"1.1.1.1:443"};
        // Only the third answers, so all three are tried and the result is still online.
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
        // The checker pairs a system-state function with a connect function; this one records
        // "host:port" for each attempt and connects only to the listed addresses.
        InternetProbe::Checker checker{[system] { return system; },
                                       [&](const QString &host, quint16 port, int timeoutMs) {
                                           // Each attempt's timeout must be positive and within
                                           // the 4000 ms budget given to check.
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
        // A new settings file with nothing stored gives the three default addresses.
        QCOMPARE(InternetProbe::addresses(settings), InternetProbe::defaultAddresses());
        QCOMPARE(InternetProbe::defaultAddresses().size(), 3);
        settings.setValue(Setting::InternetAddresses, QStringList{"10.0.0.1:80", "[::1]:8080"});
        // The bracketed IPv6 form is kept in the list; the attempts below show the brackets are
        // dropped before the host reaches the connect function.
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
        // The semaphore holds the state function until the test releases it, so the probe stays
        // undecided meanwhile; the lambda keeps its own copy of the shared pointer.
        auto gate = std::make_shared<QSemaphore>();
        std::atomic<bool> onMainThread{true};
        QThread *main = QThread::currentThread();
        // Records which thread calls the state function; the probe must call it off the main
        // thread.
        InternetProbe::Checker checker{[gate, &onMainThread, main] {
                                           onMainThread = QThread::currentThread() == main;
                                           gate->acquire();
                                           return SystemState::Online;
                                       },
                                       nullptr};
        // No addresses and a 60-second budget, so only the gate decides when the probe finishes.
        InternetProbe probe(checker, {}, 60000);
        QSignalSpy finished(&probe, &InternetProbe::finished);
        probe.start();
        // The caller's event loop keeps running while the probe waits.
        bool ticked = false;
        // The zero timer firing shows the caller's event loop ran while the worker was blocked.
        QTimer::singleShot(0, this, [&] { ticked = true; });
        QTRY_VERIFY(ticked);
        QVERIFY(!probe.hasResult());
        gate->release();
        QVERIFY(finished.wait(5000));
        // The signal's first argument carries the online result.
        QCOMPARE(finished.first().first().toBool(), true);
        QVERIFY(!onMainThread);
        QVERIFY(probe.isOnline());
    }

    // Without a default route there is no way out, and the addresses are not tried; with one (or
    // with tables that cannot be read) the addresses decide.
    void routingTables_data()
    {
        QTest::addColumn<QByteArray>("ipv4");
        QTest::addColumn<QByteArray>("ipv6");
        QTest::addColumn<SystemState>("state");
        // The rows follow the kernel's two route table layouts: the IPv4 table is tab-separated
        // with a header line, and the IPv6 table is space-separated without one.
        const QByteArray header = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
        const QByteArray v4Default = "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n";
        const QByteArray v4Link = "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n";
        const QByteArray v4Unreachable = "eth0\t00000000\t00000000\t0201\t0\t0\t0\t00000000\t0\t0\t0\n";
        const QByteArray zeros(32, '0');
        const QByteArray v6Default = zeros + " 00 " + zeros + " 00 fd000000000000000000000000000001 00000400 00000003 00000000 00000003     eth0\n";
        const QByteArray v6LoopbackReject = zeros + " 00 " + zeros + " 00 " + zeros + " ffffffff 00000001 00000000 00200200       lo\n";
        const QByteArray v6Link = "fe800000000000000000000000000000 40 " + zeros + " 00 " + zeros + " 00000100 00000002 00000000 00000001     eth0\n";
        // A default route in either table gives Unknown, so the addresses go on to be tried.
        QTest::newRow("IPv4 default route") << header + v4Link + v4Default << v6LoopbackReject << SystemState::Unknown;
        QTest::newRow("IPv6 default route only") << header << v6Link + v6Default << SystemState::Unknown;
        QTest::newRow("local network only") << header + v4Link << v6Link + v6LoopbackReject << SystemState::Offline;
        // An unreachable default route counts as no default route.
        QTest::newRow("unreachable default") << header + v4Unreachable << v6LoopbackReject << SystemState::Offline;
        // A header with no route lines is a readable table with no routes, so this gives Offline.
        QTest::newRow("no routes at all") << header << QByteArray() << SystemState::Offline;
        // An empty IPv4 table, without even its header, stands for tables that cannot be read and
        // gives Unknown.
        QTest::newRow("tables unreadable") << QByteArray() << QByteArray() << SystemState::Unknown;
        // Lines that do not parse are skipped rather than treated as a default route, so the
        // result is Offline.
        QTest::newRow("garbled lines") << header + "eth0 zz\n\n" << QByteArray("x y\n") << SystemState::Offline;
    }

    void routingTables()
    {
        QFETCH(QByteArray, ipv4);
        QFETCH(QByteArray, ipv6);
        QFETCH(SystemState, state);
        QCOMPARE(InternetProbe::stateFromRoutes(ipv4, ipv6), state);
    }

    // The system checker's connection: a listening port answers, a closed one does not.
    void systemCheckerConnects()
    {
#ifdef Q_OS_WIN
        auto listener = std::make_unique<QTcpServer>();
        QVERIFY(listener->listen(QHostAddress::LocalHost));
        const quint16 port = listener->serverPort();
        const InternetProbe::Checker checker = InternetProbe::systemChecker();
        QVERIFY(checker.connectTo(QStringLiteral("127.0.0.1"), port, 2000));
        listener.reset();
#else
        // Binding to loopback with port 0, left by the zeroed address, lets the system pick a free
        // port, which getsockname then reads back.
        const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        QVERIFY(listener >= 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        QVERIFY(::bind(listener, reinterpret_cast<sockaddr *>(&address), size) == 0);
        QVERIFY(::listen(listener, 1) == 0);
        QVERIFY(::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &size) == 0);
        const quint16 port = ntohs(address.sin_port);
        const InternetProbe::Checker checker = InternetProbe::systemChecker();
        QVERIFY(checker.connectTo(QStringLiteral("127.0.0.1"), port, 2000));
        ::close(listener);
#endif
        // With the listener closed the same port no longer accepts, so the connect must fail.
        QVERIFY(!checker.connectTo(QStringLiteral("127.0.0.1"), port, 2000));
        // A name that cannot be resolved also makes the connect return false.
        QVERIFY(!checker.connectTo(QStringLiteral("no such host.invalid"), 443, 2000));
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
            // A 50 ms budget against a state function that blocks until it is released, so
            // finished must come first with false.
            InternetProbe probe(checker, {}, 50);
            QSignalSpy finished(&probe, &InternetProbe::finished);
            probe.start();
            QVERIFY(finished.wait(10000));
            QCOMPARE(finished.first().first().toBool(), false);
            // The late answer of the worker is not taken.
            gate->release();
            // The short wait gives the worker's late answer time to arrive; finished must still
            // have fired only once and isOnline must stay false.
            QTest::qWait(50);
            QCOMPARE(finished.count(), 1);
            QVERIFY(!probe.isOnline());
        }
    }
};

QTEST_GUILESS_MAIN(InternetProbeTest)
#include "internet_probe_test.moc"
