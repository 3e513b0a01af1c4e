#pragma once

#include <QString>
#include <stdexcept>

namespace vajh {

// A failure of the data layer (store, table, column, filter, write). Carries the engine's text and
// the message the clerk is shown: in Persian, with the engine's text in brackets for support
// (ClerkText::fromEngine).
class DataError : public std::runtime_error
{
public:
    explicit DataError(const QString &engineText);
    QString message() const { return m_message; }
    QString engineText() const { return m_engineText; }

private:
    QString m_engineText;
    QString m_message;
};

} // namespace vajh
