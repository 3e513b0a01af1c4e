#include "app/single_instance.h"

#include "app/local_listener.h"
#include "data/services/file_lock.h"
#include "data/store/store_files.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

namespace vajh {
namespace {

const QByteArray kRaise = "raise\n";

// The user's own runtime folder (not the temporary folder, which TMPDIR moves).
QString runtimeFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return folder.isEmpty() ? QDir::tempPath() : folder;
}

} // namespace

SingleInstance::SingleInstance(const QString &key, const QString &lockPath, QObject *parent)
    : QObject(parent), m_key(key),
      m_lockPath(lockPath.isEmpty() ? QDir(runtimeFolder()).filePath(key + QStringLiteral(".lock")) : lockPath)
{
}

SingleInstance::~SingleInstance() = default;

std::unique_ptr<SingleInstance> SingleInstance::forStore(const QString &storePath)
{
    return std::make_unique<SingleInstance>(keyForStore(storePath), lockPathForStore(storePath));
}

QString SingleInstance::keyForStore(const QString &storePath)
{
    // The full path is hashed as it stands: taking separators or blanks out of it would give
    // "/a/bc/kelbor.db" and "/ab/c/kelbor.db" one name. Hashing also keeps the name short and free of
    // characters a socket name refuses.
    const QByteArray digest = QCryptographicHash::hash(StoreFiles::realPath(storePath).toUtf8(), QCryptographicHash::Sha256);
    return QStringLiteral("vajh-") + QString::fromLatin1(digest.toHex().left(32));
}

QString SingleInstance::lockPathForStore(const QString &storePath)
{
    if (QFileInfo(QFileInfo(StoreFiles::realPath(storePath)).absolutePath()).isWritable())
        return StoreFiles::lockPath(storePath);
    return QDir(runtimeFolder()).filePath(keyForStore(storePath) + QStringLiteral(".lock"));
}

QString SingleInstance::serverName() const
{
    // A full path, so the socket does not follow TMPDIR either.
    return QDir(runtimeFolder()).filePath(m_key);
}

bool SingleInstance::tryStart()
{
    if (m_listener)
        return true;
    auto lock = std::make_unique<FileLock>(m_lockPath);
    switch (lock->tryLock()) {
    case FileLock::Outcome::Taken:
        m_lock = std::move(lock);
        break;
    case FileLock::Outcome::HeldElsewhere:
        askRunningCopy();
        return false;
    case FileLock::Outcome::Failed:
        // A lock that cannot be made at all (a read-only folder falls back to the runtime
        // folder) must not keep the clerk out: the program runs unguarded.
        qWarning("The single-copy lock %s cannot be taken: %s", qPrintable(m_lockPath), qPrintable(lock->errorString()));
        return true;
    }
    // The lock is ours, so a socket left by a copy that crashed is stale and is replaced. Should the
    // socket not be made, the lock still keeps this the only copy; a later one just cannot raise it.
    m_listener = new LocalListener(this);
    m_listener->listen(serverName());
    connect(m_listener, &LocalListener::received, this, [this](const QByteArray &message) {
        if (message.contains(kRaise.trimmed()))
            Q_EMIT raiseRequested();
    });
    return true;
}

bool SingleInstance::askRunningCopy()
{
    // The running copy may have taken the lock an instant ago and not be listening yet.
    const QDeadlineTimer deadline(2000);
    while (!deadline.hasExpired()) {
        if (LocalListener::send(serverName(), kRaise))
            return true;
        QThread::msleep(50);
    }
    return false;
}

} // namespace vajh
