#include "app/single_instance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>

namespace vajh {
namespace {

const QByteArray kRaise = "raise\n";

} // namespace

SingleInstance::SingleInstance(const QString &key, QObject *parent) : QObject(parent), m_key(key)
{
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::keyForProgram(const QString &programPath)
{
    // Copies are told apart by the program file itself. The full path is hashed as it stands: taking
    // separators or blanks out of it would give "/a/bc/vajh" and "/ab/c/vajh" one name. Hashing also
    // keeps the name short and free of characters a socket name refuses.
    const QString path = QFileInfo(programPath).absoluteFilePath();
    const QByteArray digest = QCryptographicHash::hash((path + QLatin1Char('\n') + QDir::homePath()).toUtf8(),
                                                       QCryptographicHash::Sha256);
    return QStringLiteral("vajh-") + QString::fromLatin1(digest.toHex().left(32));
}

bool SingleInstance::tryStart()
{
    if (m_server)
        return true;
    m_lock = std::make_unique<QLockFile>(QDir::temp().filePath(m_key + QStringLiteral(".lock")));
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0)) {
        m_lock.reset();
        askRunningCopy();
        return false;
    }
    // The lock is ours, so a socket left by a copy that crashed is stale.
    QLocalServer::removeServer(m_key);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    m_server->listen(m_key);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (socket->readAll().contains(kRaise.trimmed()))
                    Q_EMIT raiseRequested();
            });
        }
    });
    return true;
}

bool SingleInstance::askRunningCopy()
{
    // The running copy may have taken the lock an instant ago and not be listening yet.
    const QDeadlineTimer deadline(2000);
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(m_key);
        if (socket.waitForConnected(200)) {
            socket.write(kRaise);
            socket.waitForBytesWritten(1000);
            socket.disconnectFromServer();
            return true;
        }
        QThread::msleep(50);
    }
    return false;
}

} // namespace vajh
