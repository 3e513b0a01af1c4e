#pragma once

#include "movein/legacy_table_reader.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>

namespace vajh {

// Reads the old program's Jet file in a process of its own, the tool's verb "read-mdb", and holds
// what it read. The Jet reader library has been seen to hang on a damaged file, growing without
// bound, and to read memory it never set: whatever it does to that process, the program only sees
// it end, and says so in Persian. The reading process is stopped after a time limit and limits its
// own memory.
class IsolatedMdbReader : public LegacyTableReader
{
public:
    struct Limits
    {
        std::chrono::seconds time;
        qint64 memoryBytes = 0; // of the reading process's address space
    };
    // Room enough for a sound file of that size, none for a runaway.
    static Limits limitsFor(const QString &file);

    // `tool` is vajh-tool (by default the one beside the running program). The wait runs an event
    // loop, so the caller's windows keep drawing; `whileWaiting` is called every tenth of a second
    // until the reading has ended. Throws DataError
    // (in Persian) when the file could not be read, and the reason.
    explicit IsolatedMdbReader(const QString &file, const QString &tool = {},
                               const std::function<void()> &whileWaiting = {});
    IsolatedMdbReader(const QString &file, const Limits &limits, const QString &tool = {},
                      const std::function<void()> &whileWaiting = {});
    ~IsolatedMdbReader() override;

    QStringList tableNames() override;
    QList<LegacyColumn> columns(const QString &table) override;
    qint64 rowCount(const QString &table) override;
    void readRows(const QString &table, const std::function<void(const LegacyRow &)> &take) override;

    // In the reading process: holds it to `limits` (the time as processor time, a few seconds
    // beyond the caller's clock: a second guard, for a caller that is gone).
    static void limitThisProcess(const Limits &limits);

    // The reading process's arguments for those limits, after "read-mdb FILE".
    static QStringList limitArguments(const Limits &limits);

private:
    std::unique_ptr<LegacyTableReader> m_tables;
};

} // namespace vajh
