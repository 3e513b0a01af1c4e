#include "app/local_listener.h"

#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <memory>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace vajh {
namespace {

// False when the encoded path does not fit a socket address.
bool toAddress(const QString &path, sockaddr_un &address)
{
    const QByteArray encoded = QFile::encodeName(path);
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (encoded.isEmpty() || size_t(encoded.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, encoded.constData(), size_t(encoded.size()));
    return true;
}

int openSocket(int flags = 0)
{
    return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | flags, 0);
}

} // namespace

LocalListener::LocalListener(QObject *parent) : QObject(parent) {}

LocalListener::~LocalListener()
{
    close();
}

bool LocalListener::listen(const QString &path)
{
    close();
    sockaddr_un address;
    if (!toAddress(path, address))
        return false;
    const int fd = openSocket(SOCK_NONBLOCK); // accepting must not wait for a caller
    if (fd < 0)
        return false;
    ::unlink(address.sun_path);
    // Connecting needs write access to the socket: the owner's only. (The runtime folder it lives
    // in is the user's own as well.)
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || ::chmod(address.sun_path, S_IRUSR | S_IWUSR) != 0 || ::listen(fd, 8) != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_path = path;
    m_notifier = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &LocalListener::acceptCallers);
    return true;
}

void LocalListener::acceptCallers()
{
    for (;;) {
        const int caller = ::accept4(m_fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (caller < 0)
            return; // EAGAIN: none waiting; anything else: the caller gave up
        auto *notifier = new QSocketNotifier(qintptr(caller), QSocketNotifier::Read, this);
        auto message = std::make_shared<QByteArray>();
        connect(notifier, &QSocketNotifier::activated, this,
                [this, caller, notifier, message] { readCaller(caller, notifier, message); });
    }
}

void LocalListener::readCaller(int fd, QSocketNotifier *notifier, const std::shared_ptr<QByteArray> &message)
{
    char buffer[kMaxMessage];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, size_t(kMaxMessage - message->size()));
        if (got > 0) {
            message->append(buffer, qsizetype(got));
            if (message->size() < kMaxMessage)
                continue;
        } else if (got < 0 && (errno == EAGAIN || errno == EINTR)) {
            return; // more may come
        }
        // The caller closed its end, failed, or said all it may.
        notifier->setEnabled(false);
        notifier->setParent(nullptr); // no longer among the callers close() drops
        notifier->deleteLater();
        ::close(fd);
        Q_EMIT received(*message);
        return;
    }
}

void LocalListener::close()
{
    if (m_fd < 0)
        return;
    // Callers still connected are dropped with their sockets.
    for (QSocketNotifier *caller : findChildren<QSocketNotifier *>(Qt::FindDirectChildrenOnly)) {
        if (caller != m_notifier) {
            ::close(int(caller->socket()));
            delete caller;
        }
    }
    delete m_notifier;
    m_notifier = nullptr;
    ::close(m_fd);
    m_fd = -1;
    QFile::remove(m_path);
}

bool LocalListener::send(const QString &path, const QByteArray &message)
{
    sockaddr_un address;
    if (!toAddress(path, address))
        return false;
    const int fd = openSocket();
    if (fd < 0)
        return false;
    bool sent = ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    for (qsizetype done = 0; sent && done < message.size();) {
        const ssize_t wrote = ::write(fd, message.constData() + done, size_t(message.size() - done));
        if (wrote < 0 && errno == EINTR)
            continue;
        sent = wrote > 0;
        done += sent ? qsizetype(wrote) : 0;
    }
    ::close(fd);
    return sent;
}

} // namespace vajh
