#pragma once

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

namespace vajh {

class Settings;

// Asks once whether the workstation is online: first whether the system has any way out (a
// default route), then TCP connections to a few well-known addresses in turn. It runs off the user-interface thread with
// short time-outs and reports through finished(); a probe that takes longer than its budget counts
// as offline.
class InternetProbe : public QObject
{
    Q_OBJECT
public:
    static constexpr int kDefaultBudgetMs = 4000;

    enum class SystemState { Online, Offline, Unknown };
    // The two questions the probe asks; both are called on the worker thread.
    struct Checker
    {
        std::function<SystemState()> systemState;
        std::function<bool(const QString &host, quint16 port, int timeoutMs)> connectTo;
    };

    // The system's own view, then plain TCP connects. Linux: the kernel's routing tables (no
    // default route: offline at once). Windows: its Network List Manager (online when it reaches
    // the internet, offline without any connection).
    static Checker systemChecker();
    // Offline when neither routing table (the text of /proc/net/route and /proc/net/ipv6_route)
    // holds a usable default route; otherwise unknown, for the addresses to decide.
    static SystemState stateFromRoutes(const QByteArray &ipv4, const QByteArray &ipv6);
    static QStringList defaultAddresses();
    // "host:port" entries under internet/addresses; the defaults when the setting is missing or empty.
    static QStringList addresses(const Settings &settings);

    // The decision itself, synchronous: online when the system says so; offline, without trying an
    // address, when it says it has no connection; otherwise online at the first address that answers
    // within the budget.
    static bool check(const Checker &checker, const QStringList &addresses, int budgetMs);

    InternetProbe(Checker checker, QStringList addresses, int budgetMs = kDefaultBudgetMs, QObject *parent = nullptr);
    ~InternetProbe() override;

    // Starts the probe on a worker thread and returns at once.
    void start();
    bool isStarted() const { return m_started; }
    bool hasResult() const { return m_hasResult; }
    bool isOnline() const { return m_online; }

Q_SIGNALS:
    void finished(bool online);

private:
    struct Relay;
    void deliver(bool online);

    Checker m_checker;
    QStringList m_addresses;
    int m_budgetMs;
    bool m_started = false;
    bool m_hasResult = false;
    bool m_online = false;
    std::shared_ptr<Relay> m_relay;
};

} // namespace vajh
