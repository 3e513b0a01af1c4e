#include "movein/process_limits.h"

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <sys/resource.h>
#endif

namespace vajh::ProcessLimits {

#if defined(Q_OS_WIN)

void limitThisProcess(qint64 memoryBytes, std::chrono::seconds processorTime)
{
    // The job is never closed: its handle goes with the process, and the limits with it. A process
    // already in a job (a test runner's) is put in a nested one.
    const HANDLE job = ::CreateJobObjectW(nullptr, nullptr);
    if (!job)
        return;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits {};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_PROCESS_MEMORY | JOB_OBJECT_LIMIT_PROCESS_TIME;
    limits.ProcessMemoryLimit = SIZE_T(memoryBytes);
    // In units of 100 nanoseconds.
    limits.BasicLimitInformation.PerProcessUserTimeLimit.QuadPart = LONGLONG(processorTime.count()) * 10'000'000;
    if (::SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits))
        ::AssignProcessToJobObject(job, ::GetCurrentProcess());
}

#elif defined(__SANITIZE_ADDRESS__)

void limitThisProcess(qint64, std::chrono::seconds)
{
    // The address sanitizer reserves terabytes of address space up front; the caller's clock still
    // guards.
}

#else

void limitThisProcess(qint64 memoryBytes, std::chrono::seconds processorTime)
{
    const rlim_t memory = rlim_t(memoryBytes);
    const struct rlimit space { memory, memory };
    ::setrlimit(RLIMIT_AS, &space);
    const rlim_t seconds = rlim_t(processorTime.count());
    const struct rlimit processor { seconds, seconds + 1 };
    ::setrlimit(RLIMIT_CPU, &processor);
}

#endif

} // namespace vajh::ProcessLimits
