/*
 * Gives the current time, or a moment fixed through VAJH_NOW in ISO form; system() hands out one
 * shared clock, so the variable is read once.
 */
#include "data/clock.h"

namespace vajh {

Clock::Clock()
{
    const QByteArray fixed = qgetenv("VAJH_NOW");
    if (!fixed.isEmpty()) {
        const QDateTime moment = QDateTime::fromString(QString::fromLatin1(fixed), Qt::ISODate);
        // A value that does not parse is ignored and the real time is used.
        if (moment.isValid())
            m_fixed = moment;
    }
}

QDateTime Clock::now() const
{
    return m_fixed ? *m_fixed : QDateTime::currentDateTime();
}

Clock &Clock::system()
{
    static Clock clock;
    return clock;
}

} // namespace vajh
