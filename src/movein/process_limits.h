#pragma once

#include <QtGlobal>

#include <chrono>

namespace vajh::ProcessLimits {

// Holds the calling process to `memoryBytes` of memory and `processorTime` of processor time, for
// the rest of its life; a process that goes past either is stopped by the system (or fails to get
// more memory). Linux: the address space and processor-time limits of the process. Windows: a job
// object of its own with a memory and a user-time limit. Best effort: a limit the system refuses is
// left out, and the caller's own clock still guards.
void limitThisProcess(qint64 memoryBytes, std::chrono::seconds processorTime);

} // namespace vajh::ProcessLimits
