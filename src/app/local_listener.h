#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QSocketNotifier;

namespace vajh {

// A Unix-domain socket at a path that only this user may connect to, for a short note from another
// copy of the program. Each connection delivers at most kMaxMessage bytes, then is closed. On
// Windows a named pipe of this user's (Qt's local server) named after the path's last part.
class LocalListener : public QObject
{
    Q_OBJECT
public:
    static constexpr qsizetype kMaxMessage = 64;

    explicit LocalListener(QObject *parent = nullptr);
    ~LocalListener() override;

    // Listens at `path`, replacing a socket left there (the caller holds the lock that makes the
    // path its own). False when the path is too long for a socket or cannot be made.
    bool listen(const QString &path);

    // Connects to the listener at `path` and sends `message`; false when nobody listens there.
    static bool send(const QString &path, const QByteArray &message);

Q_SIGNALS:
    // What one caller sent, once it closed its end or sent kMaxMessage bytes.
    void received(const QByteArray &message);

private:
    void acceptCallers();
    void close();

#ifdef Q_OS_WIN
    QLocalServer *m_server = nullptr;
#else
    void readCaller(int fd, QSocketNotifier *notifier, const std::shared_ptr<QByteArray> &message);

    int m_fd = -1;
    QString m_path;
    QSocketNotifier *m_notifier = nullptr;
#endif
};

} // namespace vajh
