#include "data/services/clock.h"

#include <QRegularExpression>

namespace vajh {
namespace {

constexpr const char *kFixedNow = "VAJH_NOW";

// The moment VAJH_NOW names as an ISO local date and time (2026-12-12T14:35:07, or a day alone);
// none when it is not set, invalid when it names none. The form is checked first: Qt's reading
// would take "1405/09/21" for a day of the year 1405.
std::optional<QDateTime> momentFromEnvironment()
{
    const QByteArray fixed = qgetenv(kFixedNow);
    if (fixed.isEmpty())
        return std::nullopt;
    static const QRegularExpression form(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}(T\\d{2}:\\d{2}(:\\d{2}(\\.\\d{1,3})?)?)?$"));
    const QString text = QString::fromLocal8Bit(fixed);
    return form.match(text).hasMatch() ? QDateTime::fromString(text, Qt::ISODate) : QDateTime();
}

} // namespace

Clock::Clock()
{
    const std::optional<QDateTime> moment = momentFromEnvironment();
    if (moment && moment->isValid())
        m_fixed = moment;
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

QString Clock::environmentProblem()
{
    const std::optional<QDateTime> moment = momentFromEnvironment();
    if (!moment || moment->isValid())
        return {};
    return QStringLiteral("متغیر %1 با مقدار «%2» تاریخ و ساعت خوانایی نیست؛ آن را به شکل 2026-12-12T14:35:07 بنویسید "
                          "یا بردارید.")
        .arg(QLatin1String(kFixedNow), QString::fromLocal8Bit(qgetenv(kFixedNow)));
}

} // namespace vajh
