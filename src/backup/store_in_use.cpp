#include "backup/store_in_use.h"

#include <QFileInfo>
#include <QLockFile>

namespace vajh {

StoreInUse::StoreInUse(const QString &storePath) : m_storePath(storePath)
{
}

StoreInUse::~StoreInUse() = default;

QString StoreInUse::markPath(const QString &storePath)
{
    return QFileInfo(storePath).absoluteFilePath() + QStringLiteral(".in-use");
}

bool StoreInUse::take()
{
    if (isTaken())
        return true;
    auto lock = std::make_unique<QLockFile>(markPath(m_storePath));
    // Only a dead holder makes the mark stale, never its age: the program may run for days.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return false;
    m_lock = std::move(lock);
    return true;
}

bool StoreInUse::isTaken() const
{
    return m_lock && m_lock->isLocked();
}

bool StoreInUse::isHeld(const QString &storePath)
{
    QLockFile probe(markPath(storePath));
    probe.setStaleLockTime(0);
    if (!probe.tryLock(0))
        return probe.error() == QLockFile::LockFailedError;
    probe.unlock();
    return false;
}

} // namespace vajh
