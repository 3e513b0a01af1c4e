/*
 * Holds a store file's in-use mark for as long as this object lives, and makes the day's backup
 * copy either on the calling thread or on a worker thread. A failed copy only warns the clerk; the
 * worker leaves its failure in a shared string, read when the thread finishes and delivered
 * through m_receiver. Destruction waits for any copy still running.
 */
#include "backup/store_at_start.h"

#include "backup/store_backup.h"
#include "data/services/clock.h"
#include "data/services/data_error.h"
#include "data/services/messages.h"

#include <QThread>

namespace vajh {

StoreAtStart::StoreAtStart(const QString &storePath, StoreInUse::Use use)
    : m_storePath(storePath), m_mark(storePath, use, QStringLiteral("انتقال از فایل برنامه قبلی"))
{
}

namespace {

void warnOfFailedCopy(Messages &messages, const QString &reason)
{
    messages.warning(QStringLiteral("پشتیبان امروز ساخته نشد. برنامه کار می‌کند، ولی هرچه زودتر علت را برطرف کنید.\n")
                     + reason);
}

} // namespace

StoreAtStart::~StoreAtStart()
{
    waitForBackUp();
}

void StoreAtStart::backUpToday(const Clock &clock, Messages &messages) const
{
    try {
        StoreBackup::daily(m_storePath, clock.now());
    } catch (const DataError &error) {
        warnOfFailedCopy(messages, error.message());
    }
}

void StoreAtStart::startBackUpToday(const Clock &clock, Messages &messages)
{
    // Waiting first means at most one copy runs, and reset never drops a thread that is still
    // running.
    waitForBackUp();
    auto failure = std::make_shared<QString>();
    m_copying.reset(QThread::create([storePath = m_storePath, now = clock.now(), failure] {
        try {
            StoreBackup::daily(storePath, now);
        } catch (const DataError &error) {
            *failure = error.message();
        }
    }));
    QObject::connect(m_copying.get(), &QThread::finished, &m_receiver, [&messages, failure] {
        if (!failure->isEmpty())
            warnOfFailedCopy(messages, *failure);
    });
    m_copying->start(QThread::LowPriority);
}

void StoreAtStart::waitForBackUp()
{
    if (m_copying)
        m_copying->wait();
}

} // namespace vajh
