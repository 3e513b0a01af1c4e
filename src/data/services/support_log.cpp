/*
 * Appends time-stamped entries to a size-capped log file and rotates old files out. The path and
 * clock live in one shared state behind a mutex: start sets them, stop clears them, and write does
 * nothing while the path is empty. Each write holds the mutex through the size check, any rotation
 * and the append, so entries from several threads neither interleave nor rotate twice.
 */
#include "data/services/support_log.h"

#include "data/services/clock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

namespace vajh::SupportLog {
namespace {

struct State
{
    QMutex mutex;
    QString path;
    const Clock *clock = nullptr;
};

State &state()
{
    static State instance;
    return instance;
}

QString numbered(const QString &path, int number)
{
    return path + QLatin1Char('.') + QString::number(number);
}

// vajh.log becomes vajh.log.1, each older file moves one number up, the oldest goes.
void rotate(const QString &path)
{
    // With kKeptFiles at 3, .3 is removed, .2 becomes .3, .1 becomes .2, and then the log becomes
    // .1. Working from the oldest frees each name before another file is renamed onto it.
    QFile::remove(numbered(path, kKeptFiles));
    for (int number = kKeptFiles - 1; number >= 1; --number)
        QFile::rename(numbered(path, number), numbered(path, number + 1));
    QFile::rename(path, numbered(path, 1));
}

QByteArray entry(const Clock &clock, const QString &text)
{
    QString body = text;
    // Windows line ends are reduced first, so the indentation step leaves no carriage return
    // behind.
    body.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    body.replace(QLatin1Char('\n'), QLatin1String("\n    "));
    const QString stamp = clock.now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return QStringLiteral("%1 [%2] %3\n").arg(stamp).arg(QCoreApplication::applicationPid()).arg(body).toUtf8();
}

} // namespace

void start(const QString &folder, const Clock &clock)
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    s.path = QDir(folder).absoluteFilePath(QLatin1String(kFileName));
    s.clock = &clock;
}

void stop()
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    s.path.clear();
    s.clock = nullptr;
}

QString path()
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    return s.path;
}

void write(const QString &text)
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    if (s.path.isEmpty())
        return;
    const QByteArray bytes = entry(*s.clock, text);
    const QFileInfo current(s.path);
    // When the entry would take the file past kMaxBytes (1 MiB), the file is rotated first and the
    // entry starts a fresh one.
    if (current.exists() && current.size() + bytes.size() > kMaxBytes)
        rotate(s.path);
    // Every failure is left alone: support loses a line, the clerk loses nothing.
    QFile file(s.path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write(bytes);
}

void fileWritten(const QString &path)
{
    write(QStringLiteral("file written: ") + QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
}

void fileNotWritten(const QString &path, const QString &reason)
{
    write(QStringLiteral("file not written: ") + QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath())
          + QStringLiteral(": ") + reason);
}

} // namespace vajh::SupportLog
