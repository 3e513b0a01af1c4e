#include "backup/store_at_start.h"

#include "backup/store_backup.h"
#include "data/clock.h"
#include "data/data_error.h"
#include "data/messages.h"

namespace vajh {

StoreAtStart::StoreAtStart(const QString &storePath, StoreInUse::Use use)
    : m_storePath(storePath), m_mark(storePath, use, QStringLiteral("انتقال از فایل برنامه قبلی"))
{
}

void StoreAtStart::backUpToday(const Clock &clock, Messages &messages) const
{
    try {
        StoreBackup::daily(m_storePath, clock.now());
    } catch (const DataError &error) {
        messages.warning(QStringLiteral("پشتیبان امروز ساخته نشد. برنامه کار می‌کند، ولی هرچه زودتر علت را برطرف کنید.\n")
                         + error.message());
    }
}

} // namespace vajh
