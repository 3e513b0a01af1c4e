#include "backup/store_in_use.h"

#include "data/file_lock.h"

#include <QFileInfo>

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
    auto lock = std::make_unique<FileLock>(markPath(m_storePath));
    if (lock->tryLock() != FileLock::Outcome::Taken)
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
    FileLock probe(markPath(storePath));
    return probe.tryLock() == FileLock::Outcome::HeldElsewhere;
}

} // namespace vajh
