#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLockFile;

namespace vajh {

// At most one running copy per program file: the first copy holds a lock and listens on a local
// socket; a later copy finds the lock, asks the first to come to the front, and ends.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    explicit SingleInstance(const QString &key, QObject *parent = nullptr);
    ~SingleInstance() override;

    // A name safe for a local socket and a lock file, derived from the program's full path (and the
    // user, so two users of one workstation do not block each other).
    static QString keyForProgram(const QString &programPath);

    // True when this is the first copy (it now listens); false when another copy runs, which has
    // been asked to come forward.
    bool tryStart();
    QString key() const { return m_key; }

Q_SIGNALS:
    // A later copy asked this one to restore itself and come to the front.
    void raiseRequested();

private:
    bool askRunningCopy();
    QString m_key;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
};

} // namespace vajh
