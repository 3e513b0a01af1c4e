#pragma once

#include <QString>

namespace vajh {

class Clock;

// The support log: vajh.log beside the store, for the agency's IT support, never shown to the
// clerk. The program starts it; until then (tests, vajh-tool, whose output is on its terminal)
// nothing is written. It holds the start and end of each run, the store opened, every message shown
// to the clerk (the engine's text included, as shown) and every file written or refused, never a
// typed answer, an access code or any other secret. A log that cannot be written is left unwritten:
// it never stops the program.
//
// When vajh.log reaches kMaxBytes it becomes vajh.log.1 (vajh.log.1 becomes .2, and so on; the
// oldest beyond kKeptFiles is removed), so the log never takes more than a few megabytes.
namespace SupportLog {

inline constexpr const char *kFileName = "vajh.log";
inline constexpr qint64 kMaxBytes = 1024 * 1024;
inline constexpr int kKeptFiles = 3;

// Writes into `folder`/vajh.log from now on, stamped with `clock`'s time (which must outlive the
// log, or stop() be called first).
void start(const QString &folder, const Clock &clock);
void stop();
// The log file while started; empty otherwise.
QString path();

// One entry; a text of several lines keeps them, indented under the entry's time.
void write(const QString &text);
void fileWritten(const QString &path);
void fileNotWritten(const QString &path, const QString &reason);

} // namespace SupportLog
} // namespace vajh
