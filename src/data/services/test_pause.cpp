/*
 * Holds a test process at a named step for the time given in VAJH_TEST_PAUSE.
 */
#include "data/services/test_pause.h"

#include <QByteArray>
#include <QThread>

#include <cstdio>

namespace vajh {

void pauseForTests(const char *step)
{
    static const QByteArray asked = qgetenv("VAJH_TEST_PAUSE");
    if (asked.isEmpty())
        return;
    // The last colon splits the step from the milliseconds, so a step name may hold colons. A time
    // that does not parse waits 0 ms.
    const qsizetype colon = asked.lastIndexOf(':');
    if (colon < 0 || asked.left(colon) != step)
        return;
    std::fprintf(stderr, "vajh: paused at %s\n", step);
    std::fflush(stderr);
    QThread::msleep(asked.mid(colon + 1).toULong());
}

} // namespace vajh
