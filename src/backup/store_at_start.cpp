#include "backup/store_at_start.h"

#include "backup/store_backup.h"
#include "data/clock.h"
#include "data/data_error.h"
#include "data/messages.h"

namespace vajh {

StoreAtStart::StoreAtStart(const QString &storePath, const Clock &clock, Messages &messages) : m_mark(storePath)
{
    // Another process holding the mark already keeps restores away; the program starts either way.
    m_mark.take();
    try {
        StoreBackup::daily(storePath, clock.now());
    } catch (const DataError &error) {
        messages.warning(QStringLiteral("پشتیبان امروز ساخته نشد. برنامه کار می‌کند، ولی هرچه زودتر علت را برطرف کنید.\n")
                         + error.message());
    }
}

} // namespace vajh
