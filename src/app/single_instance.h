#pragma once

#include <QObject>
#include <QString>

#include <memory>

namespace vajh {

class FileLock;
class LocalListener;

// At most one running copy per store: the first copy holds a lock and listens on a local socket; a
// later copy finds the lock, asks the first to come to the front, and ends.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    // The lock is `lockPath`, or the key's lock file in the user's runtime folder when empty.
    explicit SingleInstance(const QString &key, const QString &lockPath = {}, QObject *parent = nullptr);
    ~SingleInstance() override;

    // The guard of one store file: keyed on the full path of the file itself (a link followed),
    // locked beside it (or in the user's runtime folder when its folder cannot be written), so
    // neither the working folder's spelling, a link, nor a different temporary folder lets a second
    // copy open the same store.
    static std::unique_ptr<SingleInstance> forStore(const QString &storePath);

    // A name safe for a local socket and a lock file, derived from the store file's full path.
    static QString keyForStore(const QString &storePath);
    // Where the lock of a store's guard lives.
    static QString lockPathForStore(const QString &storePath);

    // True when this is the first copy (it now listens); false when another copy runs, which has
    // been asked to come forward.
    bool tryStart();
    QString key() const { return m_key; }

Q_SIGNALS:
    // A later copy asked this one to restore itself and come to the front.
    void raiseRequested();

private:
    bool askRunningCopy();
    QString serverName() const;
    QString m_key;
    QString m_lockPath;
    std::unique_ptr<FileLock> m_lock;
    LocalListener *m_listener = nullptr;
};

} // namespace vajh
