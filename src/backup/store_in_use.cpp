#include "backup/store_in_use.h"

#include "backup/store_backup.h"
#include "data/services/data_error.h"
#include "data/services/file_lock.h"
#include "data/store/store_files.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <map>
#include <memory>
#include <mutex>

namespace vajh {
namespace {

// The marks this process holds, by the mark's path, with how many holds of each use share each.
struct HeldMark
{
    std::unique_ptr<FileLock> lock;
    int working = 0;
    int replacing = 0;
};

std::mutex &heldMarksGuard()
{
    static std::mutex guard;
    return guard;
}

std::map<QString, HeldMark> &heldMarks()
{
    static std::map<QString, HeldMark> marks;
    return marks;
}

QString storeName(const QString &storePath)
{
    return QDir::toNativeSeparators(QFileInfo(storePath).absoluteFilePath());
}

// The line a Replacing holder leaves in the mark: what it does, and which process does it.
QString holderLine(const QString &operation)
{
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    return QStringLiteral("%1 (%2، فرایند %3)")
        .arg(operation.isEmpty() ? QStringLiteral("کار با بانک") : operation, program)
        .arg(QCoreApplication::applicationPid());
}

DataError heldElsewhere(const QString &storePath, StoreInUse::Use use, const QString &operation, const QString &holder)
{
    if (use == StoreInUse::Use::Replacing && holder.isEmpty())
        return DataError(QStringLiteral("برنامه این بانک را باز کرده است (%1)؛ پیش از %2 برنامه را ببندید.")
                             .arg(storeName(storePath), operation));
    const QString what = holder.isEmpty() ? QStringLiteral("کاری که نامش را نگذاشته است") : holder;
    if (use == StoreInUse::Use::Replacing)
        return DataError(QStringLiteral("بانک %1 در دست کار دیگری است: %2؛ %3 انجام نشد.").arg(storeName(storePath), what, operation));
    return DataError(QStringLiteral("بانک %1 در دست کار دیگری است: %2.\nتا پایان آن کار به بانک دست زده نشد؛ سپس دوباره امتحان کنید.")
                         .arg(storeName(storePath), what));
}

// No other process holds the mark: what stopped operations left beside the store is no one's.
void removeLeftOvers(const QString &storePath)
{
    StoreFiles::removeLeftSideFiles(storePath);
    StoreBackup::removeLeftParts(storePath);
}

// Takes the lock as `use` asks, waiting up to `patience`; the outcome of the last attempt.
FileLock::Outcome take(FileLock &lock, const QString &storePath, StoreInUse::Use use, const QString &holder,
                       std::chrono::milliseconds patience)
{
    // The lock alone first, however the store is to be used: the moment to tidy up.
    FileLock::Outcome outcome = lock.tryLock(FileLock::Mode::Exclusive, holder);
    const FileLock::Mode wanted = use == StoreInUse::Use::Working ? FileLock::Mode::Shared : FileLock::Mode::Exclusive;
    if (outcome == FileLock::Outcome::HeldElsewhere && wanted == FileLock::Mode::Shared)
        outcome = lock.tryLock(wanted);
    const QDeadlineTimer deadline(patience);
    while (outcome == FileLock::Outcome::HeldElsewhere && !deadline.hasExpired()) {
        QThread::msleep(100);
        outcome = lock.tryLock(wanted, holder);
    }
    if (outcome == FileLock::Outcome::Taken && lock.mode() == FileLock::Mode::Exclusive) {
        removeLeftOvers(storePath);
        if (use == StoreInUse::Use::Working)
            lock.share();
    }
    return outcome;
}

} // namespace

StoreInUse::StoreInUse(const QString &storePath, Use use, const QString &operation, std::chrono::milliseconds patience)
    : m_markPath(markPath(storePath)), m_use(use)
{
    const std::lock_guard guard(heldMarksGuard());
    const auto held = heldMarks().find(m_markPath);
    if (held != heldMarks().end()) {
        HeldMark &mark = held->second;
        // This process works on the store itself: it cannot replace it under its own feet.
        if (use == Use::Replacing && mark.replacing == 0)
            throw heldElsewhere(storePath, use, operation, {});
        ++(use == Use::Working ? mark.working : mark.replacing);
        m_held = true;
        return;
    }
    auto lock = std::make_unique<FileLock>(m_markPath);
    switch (take(*lock, storePath, use, holderLine(operation), patience)) {
    case FileLock::Outcome::Taken:
        break;
    case FileLock::Outcome::HeldElsewhere:
        throw heldElsewhere(storePath, use, operation, FileLock::holderOf(m_markPath));
    case FileLock::Outcome::Failed:
        if (use == Use::Working)
            return; // a folder that cannot be written: nothing can replace the store there either
        throw DataError(QStringLiteral("نشان کار با بانک (%1) ساخته نشد: %2؛ %3 انجام نشد.")
                            .arg(QDir::toNativeSeparators(m_markPath), lock->errorString(), operation));
    }
    HeldMark mark;
    mark.lock = std::move(lock);
    ++(use == Use::Working ? mark.working : mark.replacing);
    heldMarks().emplace(m_markPath, std::move(mark));
    m_held = true;
}

StoreInUse::~StoreInUse()
{
    if (!m_held)
        return;
    const std::lock_guard guard(heldMarksGuard());
    const auto held = heldMarks().find(m_markPath);
    if (held == heldMarks().end())
        return;
    HeldMark &mark = held->second;
    --(m_use == Use::Working ? mark.working : mark.replacing);
    if (mark.working + mark.replacing == 0)
        heldMarks().erase(held); // the lock is released and its file removed
    else if (mark.replacing == 0)
        mark.lock->share();
}

void StoreInUse::settle()
{
    if (!m_held || m_use == Use::Working)
        return;
    const std::lock_guard guard(heldMarksGuard());
    HeldMark &mark = heldMarks().at(m_markPath);
    --mark.replacing;
    ++mark.working;
    m_use = Use::Working;
    if (mark.replacing == 0)
        mark.lock->share();
}

QString StoreInUse::markPath(const QString &storePath)
{
    return StoreFiles::markPath(storePath);
}

bool StoreInUse::isHeld(const QString &storePath)
{
    const QString path = markPath(storePath);
    {
        const std::lock_guard guard(heldMarksGuard());
        if (heldMarks().count(path) > 0)
            return true;
    }
    FileLock probe(path);
    return probe.tryLock() == FileLock::Outcome::HeldElsewhere;
}

} // namespace vajh
