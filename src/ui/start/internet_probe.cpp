#include "ui/start/internet_probe.h"

#include "data/settings.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QNetworkInformation>
#include <QPointer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QUrl>

namespace vajh {

struct InternetProbe::Relay
{
    QMutex mutex;
    QPointer<InternetProbe> target;
};

namespace {

InternetProbe::SystemState networkInformationState()
{
    if (!QNetworkInformation::instance())
        QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
    const QNetworkInformation *info = QNetworkInformation::instance();
    if (!info)
        return InternetProbe::SystemState::Unknown;
    switch (info->reachability()) {
    case QNetworkInformation::Reachability::Online:
        return InternetProbe::SystemState::Online;
    case QNetworkInformation::Reachability::Disconnected:
        return InternetProbe::SystemState::Offline;
    default:
        return InternetProbe::SystemState::Unknown;
    }
}

bool tcpConnect(const QString &host, quint16 port, int timeoutMs)
{
    QTcpSocket socket;
    socket.connectToHost(host, port);
    const bool connected = socket.waitForConnected(timeoutMs);
    socket.abort();
    return connected;
}

void loadNetworkInformation()
{
    // Loaded on the window thread, the backend lives where an event loop keeps its reading current;
    // loaded in the worker it would often have no answer yet. Loading it costs a plugin and a
    // system-bus connection, so it waits until the probe starts.
    if (!QNetworkInformation::instance())
        QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
}

} // namespace

InternetProbe::Checker InternetProbe::systemChecker()
{
    return {networkInformationState, tcpConnect, loadNetworkInformation};
}

QStringList InternetProbe::defaultAddresses()
{
    // Public resolvers that also answer on the HTTPS port; literal addresses need no name lookup,
    // which would not honour the time-out.
    return {QStringLiteral("1.1.1.1:443"), QStringLiteral("8.8.8.8:443"), QStringLiteral("9.9.9.9:443")};
}

QStringList InternetProbe::addresses(const Settings &settings)
{
    QStringList list = settings.value(QLatin1String(kAddressesKey)).toStringList();
    list.removeAll(QString());
    return list.isEmpty() ? defaultAddresses() : list;
}

bool InternetProbe::check(const Checker &checker, const QStringList &addresses, int budgetMs)
{
    const QDeadlineTimer deadline(budgetMs);
    const SystemState state = checker.systemState ? checker.systemState() : SystemState::Unknown;
    if (state == SystemState::Online)
        return true;
    if (state == SystemState::Offline || !checker.connectTo)
        return false;
    for (const QString &address : addresses) {
        const qint64 remaining = deadline.remainingTime();
        if (remaining <= 0)
            return false;
        const QUrl url(QStringLiteral("tcp://") + address.trimmed());
        if (!url.isValid() || url.host().isEmpty())
            continue;
        const int port = url.port(443);
        const int timeout = int(qMin<qint64>(remaining, 1500));
        if (checker.connectTo(url.host(), quint16(port), timeout))
            return true;
    }
    return false;
}

InternetProbe::InternetProbe(Checker checker, QStringList addresses, int budgetMs, QObject *parent)
    : QObject(parent), m_checker(std::move(checker)), m_addresses(std::move(addresses)), m_budgetMs(budgetMs),
      m_relay(std::make_shared<Relay>())
{
    m_relay->target = this;
}

InternetProbe::~InternetProbe()
{
    // The worker may still be waiting on a connect; it must not reach this object afterwards.
    QMutexLocker lock(&m_relay->mutex);
    m_relay->target = nullptr;
}

void InternetProbe::start()
{
    if (m_started)
        return;
    m_started = true;
    if (m_checker.prepare)
        m_checker.prepare();
    QThread *worker = QThread::create([relay = m_relay, checker = m_checker, addresses = m_addresses,
                                       budget = m_budgetMs] {
        const bool online = check(checker, addresses, budget);
        QMutexLocker lock(&relay->mutex);
        if (InternetProbe *target = relay->target)
            QMetaObject::invokeMethod(target, [target, online] { target->deliver(online); }, Qt::QueuedConnection);
    });
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
    // Whatever the worker is stuck on, the window learns a result within the budget.
    QTimer::singleShot(m_budgetMs + 500, this, [this] { deliver(false); });
}

void InternetProbe::deliver(bool online)
{
    if (m_hasResult)
        return;
    m_hasResult = true;
    m_online = online;
    Q_EMIT finished(online);
}

} // namespace vajh
