#include "movein/isolated_mdb_reader.h"

#include "data/services/data_error.h"
#include "movein/legacy_table_dump.h"
#include "movein/process_limits.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

namespace vajh {
namespace {

constexpr qint64 kMiB = 1024 * 1024;
// What the reading process may take besides the file's rows: it needs under 128 MiB of address space
// for a sound file; a damaged one has been seen to grow by 40 MiB a second.
constexpr qint64 kBaseMemory = 512 * kMiB;
// The library's complaints on standard error: the last of them say why it stopped; a hang has been
// seen to write 17 MiB of them a second.
constexpr qint64 kKeptComplaints = 16 * 1024;
// Its output is the file's tables; a stream many times the file is no sound reading.
constexpr qint64 kOutputPerFileByte = 16;
constexpr qint64 kLeastOutput = 64 * kMiB;
// How often the limits are checked and the caller hears from the wait.
constexpr std::chrono::milliseconds kTurn{100};
// What the reading process's own processor limit allows beyond the caller's clock.
constexpr std::chrono::seconds kProcessorGrace{5};

QString shown(const QString &file)
{
    return QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath());
}

QString toolBesideProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("vajh-tool"), {QCoreApplication::applicationDirPath()});
}

// The reading verb's own message is its last line, after whatever the library said.
QString lastLine(const QByteArray &text)
{
    return QString::fromUtf8(text).trimmed().section(QLatin1Char('\n'), -1).trimmed();
}

// Runs the reading process to its end within the limits; its output, or DataError saying why not.
QByteArray readInChild(const QString &file, const IsolatedMdbReader::Limits &limits, const QString &tool,
                       const std::function<void()> &whileWaiting)
{
    if (tool.isEmpty())
        throw DataError(QStringLiteral("ابزار vajh-tool کنار برنامه پیدا نشد؛ فایل %1 خوانده نشد.").arg(shown(file)));
    QProcess child;
    child.setProgram(tool);
    child.setArguments(QStringList{QStringLiteral("read-mdb"), file} + IsolatedMdbReader::limitArguments(limits));
    child.start(QIODevice::ReadOnly);
    if (!child.waitForStarted(10000))
        throw DataError(QStringLiteral("ابزار vajh-tool (%1) برای خواندن فایل %2 اجرا نشد: %3")
                            .arg(QDir::toNativeSeparators(tool), shown(file), child.errorString()));
    const qint64 mostOutput = std::max(kLeastOutput, QFileInfo(file).size() * kOutputPerFileByte);
    const QDeadlineTimer deadline(limits.time);
    QByteArray output;
    QByteArray complaints;
    QString stopped;
    // The wait is an event loop, not a blocking wait on the process: the caller's window is served
    // all along, and the turns below come on time however slowly the system reports on the process.
    QEventLoop waiting;
    const auto stop = [&](const QString &why) {
        stopped = why;
        child.kill();
        child.waitForFinished();
        waiting.quit();
    };
    QObject::connect(&child, &QProcess::finished, &waiting, &QEventLoop::quit);
    QObject::connect(&child, &QProcess::readyReadStandardOutput, &waiting, [&] {
        output += child.readAllStandardOutput();
        if (output.size() > mostOutput && stopped.isEmpty())
            stop(QStringLiteral("خواندن فایل %1 بیش از اندازه داده داد و متوقف شد؛ فایل آسیب دیده است. "
                                "چیزی منتقل نشد.")
                     .arg(shown(file)));
    });
    const auto keepLastComplaints = [&] {
        complaints += child.readAllStandardError();
        if (complaints.size() > 2 * kKeptComplaints)
            complaints = complaints.right(kKeptComplaints);
    };
    QObject::connect(&child, &QProcess::readyReadStandardError, &waiting, keepLastComplaints);
    QTimer turns;
    turns.setInterval(kTurn);
    QObject::connect(&turns, &QTimer::timeout, &waiting, [&] {
        if (!stopped.isEmpty())
            return;
        if (deadline.hasExpired())
            stop(QStringLiteral(
                     "خواندن فایل %1 در %2 ثانیه تمام نشد و متوقف شد؛ فایل آسیب دیده است "
                     "یا این برنامه نمی‌تواند آن را بخواند. چیزی منتقل نشد.")
                     .arg(shown(file))
                     .arg(limits.time.count()));
        else if (whileWaiting)
            whileWaiting();
    });
    turns.start();
    if (child.state() != QProcess::NotRunning)
        waiting.exec();
    turns.stop();
    if (!stopped.isEmpty())
        throw DataError(stopped);
    output += child.readAllStandardOutput();
    keepLastComplaints();
    if (child.exitStatus() != QProcess::NormalExit)
        throw DataError(QStringLiteral("خواننده فایل %1 از کار افتاد (فایل آسیب دیده است، یا خواندنش بیش از %2 مگابایت "
                                       "حافظه می‌خواست). چیزی منتقل نشد.")
                            .arg(shown(file))
                            .arg(limits.memoryBytes / kMiB));
    if (child.exitCode() != 0) {
        const QString reason = lastLine(complaints);
        throw DataError(reason.isEmpty() ? QStringLiteral("فایل %1 خوانده نشد.").arg(shown(file)) : reason);
    }
    return output;
}

} // namespace

IsolatedMdbReader::Limits IsolatedMdbReader::limitsFor(const QString &file)
{
    const qint64 size = QFileInfo(file).size();
    // libmdb reads a sound file at many megabytes a second; half a minute and more is a hang.
    return {std::chrono::seconds(30 + size / kMiB), kBaseMemory + 8 * size};
}

IsolatedMdbReader::IsolatedMdbReader(const QString &file, const QString &tool, const std::function<void()> &whileWaiting)
    : IsolatedMdbReader(file, limitsFor(file), tool, whileWaiting)
{
}

IsolatedMdbReader::IsolatedMdbReader(const QString &file, const Limits &limits, const QString &tool,
                                     const std::function<void()> &whileWaiting)
{
    if (!QFileInfo(file).isFile())
        throw DataError(QStringLiteral("فایل %1 پیدا نشد.").arg(shown(file)));
    m_tables = LegacyTableDump::read(readInChild(file, limits, tool.isEmpty() ? toolBesideProgram() : tool, whileWaiting));
}

IsolatedMdbReader::~IsolatedMdbReader() = default;

QStringList IsolatedMdbReader::tableNames()
{
    return m_tables->tableNames();
}

QList<LegacyColumn> IsolatedMdbReader::columns(const QString &table)
{
    return m_tables->columns(table);
}

qint64 IsolatedMdbReader::rowCount(const QString &table)
{
    return m_tables->rowCount(table);
}

void IsolatedMdbReader::readRows(const QString &table, const std::function<void(const LegacyRow &)> &take)
{
    m_tables->readRows(table, take);
}

QStringList IsolatedMdbReader::limitArguments(const Limits &limits)
{
    return {QStringLiteral("--seconds"), QString::number(limits.time.count()), QStringLiteral("--memory-mib"),
            QString::number(std::max<qint64>(1, limits.memoryBytes / kMiB))};
}

void IsolatedMdbReader::limitThisProcess(const Limits &limits)
{
    // The caller's clock stops a reading that runs too long and says so; it looks every tenth of a
    // second, so a processor limit of the same length would often end the reading first, and the
    // clerk would read that it crashed. The guard is for a caller that is gone.
    ProcessLimits::limitThisProcess(limits.memoryBytes, limits.time + kProcessorGrace);
}

} // namespace vajh
