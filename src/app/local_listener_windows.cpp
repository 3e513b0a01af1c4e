#include "app/local_listener.h"

#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

#include <memory>

#include <windows.h>

namespace vajh {
namespace {

// A pipe name may not hold the path's separators; its last part is the guard's key, which is unique
// for a store.
QString pipeName(const QString &path)
{
    return QFileInfo(path).fileName();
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
    auto *server = new QLocalServer(this);
    // Connecting is for this user's processes only.
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(pipeName(path))) {
        delete server;
        return false;
    }
    m_server = server;
    connect(m_server, &QLocalServer::newConnection, this, &LocalListener::acceptCallers);
    return true;
}

void LocalListener::acceptCallers()
{
    while (QLocalSocket *caller = m_server->nextPendingConnection()) {
        auto message = std::make_shared<QByteArray>();
        auto finish = [this, caller, message] {
            if (caller->property("done").toBool())
                return;
            caller->setProperty("done", true);
            caller->deleteLater();
            Q_EMIT received(*message);
        };
        connect(caller, &QLocalSocket::readyRead, this, [caller, message, finish] {
            message->append(caller->read(kMaxMessage - message->size()));
            if (message->size() >= kMaxMessage)
                finish();
        });
        connect(caller, &QLocalSocket::disconnected, this, [caller, message, finish] {
            message->append(caller->read(kMaxMessage - message->size()));
            finish();
        });
    }
}

void LocalListener::close()
{
    // Callers still connected are dropped with the server, their parent.
    delete m_server;
    m_server = nullptr;
}

bool LocalListener::send(const QString &path, const QByteArray &message)
{
    QLocalSocket socket;
    socket.connectToServer(pipeName(path));
    if (!socket.waitForConnected(500))
        return false;
    // The listener is asked to come to the front: Windows lets it only when the process the clerk
    // just started, this one, hands it the right.
    AllowSetForegroundWindow(ASFW_ANY);
    socket.write(message);
    const bool sent = message.isEmpty() || socket.waitForBytesWritten(1000); // nothing to write is written
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(1000);
    return sent;
}

} // namespace vajh
