#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace vajh {

// The one source of today's date and time. Tests and demos fix it; VAJH_NOW (ISO local date-time)
// fixes the process-wide clock at start.
class Clock
{
public:
    Clock();
    QDateTime now() const;
    void setFixed(const QDateTime &moment) { m_fixed = moment; }
    void clearFixed() { m_fixed.reset(); }
    bool isFixed() const { return m_fixed.has_value(); }

    // The process-wide clock, read by everything that needs "today".
    static Clock &system();
    // Why VAJH_NOW cannot fix the clock (set, but not a date and time); empty when it can or is not
    // set. The programs refuse to start with such a value rather than run on the real date unasked.
    static QString environmentProblem();

private:
    std::optional<QDateTime> m_fixed;
};

} // namespace vajh
