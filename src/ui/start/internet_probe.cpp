#include "ui/start/internet_probe.h"

#include "data/services/settings.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QMutex>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cerrno>

#ifdef Q_OS_WIN
#include <QTcpSocket>

#include <windows.h>
// ocidl.h first: MinGW's netlistmgr.h uses the connection-point interfaces without including it.
#include <ocidl.h>

#include <netlistmgr.h>
#else
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace vajh {

struct InternetProbe::Relay
{
    QMutex mutex;
    QPointer<InternetProbe> target;
};

namespace {

constexpr unsigned kRouteUp = 0x0001;     // RTF_UP
constexpr unsigned kRouteReject = 0x0200; // RTF_REJECT: an "unreachable" entry, not a way out

bool isDefaultRoute(const QList<QByteArray> &fields, int destination, int prefix, int flags, int device)
{
    bool ok = false;
    const unsigned routeFlags = fields.at(flags).toUInt(&ok, 16);
    return ok && fields.at(destination).toULongLong(nullptr, 16) == 0 && fields.at(prefix).toUInt(nullptr, 16) == 0
        && (routeFlags & kRouteUp) && !(routeFlags & kRouteReject) && fields.at(device) != "lo";
}

// Whether any line of a kernel routing table is a usable default route; `columns` of each line:
// where the destination, its prefix (or mask), the flags and the device are.
bool hasDefaultRoute(const QByteArray &table, int destination, int prefix, int flags, int device, bool header)
{
    const int needed = std::max({destination, prefix, flags, device}) + 1;
    const QList<QByteArray> lines = table.split('\n');
    for (qsizetype i = header ? 1 : 0; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines.at(i).simplified().split(' ');
        if (fields.size() >= needed && isDefaultRoute(fields, destination, prefix, flags, device))
            return true;
    }
    return false;
}

#ifdef Q_OS_WIN

// Windows' own answer (the Network List Manager, which tests the way out itself): online when it
// reaches the internet, offline when it has no connection at all, otherwise for the addresses to
// decide. Qt's network information has no Windows backend in a MinGW build, so it is asked here.
InternetProbe::SystemState systemNetworkState()
{
    const HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    InternetProbe::SystemState state = InternetProbe::SystemState::Unknown;
    INetworkListManager *manager = nullptr;
    if (SUCCEEDED(CoCreateInstance(__uuidof(NetworkListManager), nullptr, CLSCTX_ALL, __uuidof(INetworkListManager),
                                   reinterpret_cast<void **>(&manager)))) {
        NLM_CONNECTIVITY connectivity = NLM_CONNECTIVITY_DISCONNECTED;
        if (SUCCEEDED(manager->GetConnectivity(&connectivity))) {
            if (connectivity & (NLM_CONNECTIVITY_IPV4_INTERNET | NLM_CONNECTIVITY_IPV6_INTERNET))
                state = InternetProbe::SystemState::Online;
            else if (connectivity == NLM_CONNECTIVITY_DISCONNECTED)
                state = InternetProbe::SystemState::Offline;
        }
        manager->Release();
    }
    if (SUCCEEDED(com))
        CoUninitialize();
    return state;
}

bool tcpConnect(const QString &host, quint16 port, int timeoutMs)
{
    QTcpSocket socket;
    socket.connectToHost(host, port);
    return socket.waitForConnected(timeoutMs);
}

#else

QByteArray readSystemFile(const char *path)
{
    QFile file(QString::fromLatin1(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

InternetProbe::SystemState systemNetworkState()
{
    return InternetProbe::stateFromRoutes(readSystemFile("/proc/net/route"), readSystemFile("/proc/net/ipv6_route"));
}

// A plain TCP connection to a literal address (or a name, looked up first), given up after the
// time-out. Sockets of the system's own, so that Qt's network library is not loaded by the program.
bool tcpConnect(const QString &host, quint16 port, int timeoutMs)
{
    addrinfo hints {};
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo *found = nullptr;
    if (::getaddrinfo(host.toUtf8().constData(), QByteArray::number(port).constData(), &hints, &found) != 0)
        return false;
    bool connected = false;
    const QDeadlineTimer deadline(timeoutMs);
    for (addrinfo *at = found; at && !connected && !deadline.hasExpired(); at = at->ai_next) {
        const int fd = ::socket(at->ai_family, at->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, at->ai_protocol);
        if (fd < 0)
            continue;
        if (::connect(fd, at->ai_addr, at->ai_addrlen) == 0) {
            connected = true;
        } else if (errno == EINPROGRESS) {
            pollfd waiting {fd, POLLOUT, 0};
            int error = 0;
            socklen_t size = sizeof error;
            connected = ::poll(&waiting, 1, int(deadline.remainingTime())) == 1
                && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
        }
        ::close(fd);
    }
    ::freeaddrinfo(found);
    return connected;
}

#endif

} // namespace

InternetProbe::SystemState InternetProbe::stateFromRoutes(const QByteArray &ipv4, const QByteArray &ipv6)
{
    if (ipv4.isEmpty() && ipv6.isEmpty())
        return SystemState::Unknown; // tables not readable here: ask the addresses
    // IPv4: Iface Destination Gateway Flags RefCnt Use Metric Mask ...; IPv6: destination, its
    // prefix length, source, its length, next hop, metric, references, use, flags, device.
    const bool routed = hasDefaultRoute(ipv4, 1, 7, 3, 0, true) || hasDefaultRoute(ipv6, 0, 1, 8, 9, false);
    return routed ? SystemState::Unknown : SystemState::Offline;
}

InternetProbe::Checker InternetProbe::systemChecker()
{
    return {systemNetworkState, tcpConnect};
}

QStringList InternetProbe::defaultAddresses()
{
    return settingDefinition(Setting::InternetAddresses).defaultValue.toStringList();
}

QStringList InternetProbe::addresses(const Settings &settings)
{
    QStringList list = settings.value(Setting::InternetAddresses).toStringList();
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
