/*
 * Holds the lock code both systems share: the line an exclusive holder writes and reading it back,
 * each capped at kLongestHolderLine bytes.
 */
#include "data/services/file_lock.h"

#include <QCoreApplication>
#include <QFile>

namespace vajh {
namespace {

constexpr qint64 kLongestHolderLine = 1024;

} // namespace

FileLock::FileLock(const QString &path) : m_path(path) {}

FileLock::~FileLock()
{
    // Releasing here means a lock never outlives its object.
    unlock();
}

QByteArray FileLock::holderLine(const QString &holder)
{
    // An empty holder falls back to this process's number, so the file always names someone.
    const QString line = holder.isEmpty() ? QString::number(QCoreApplication::applicationPid()) : holder;
    return line.toUtf8().left(kLongestHolderLine) + '\n';
}

QString FileLock::holderOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Trimming drops the newline holderLine appends.
    return QString::fromUtf8(file.read(kLongestHolderLine)).trimmed();
}

} // namespace vajh
