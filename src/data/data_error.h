#pragma once

#include <QString>
#include <stdexcept>

namespace vajh {

// A failure of the data layer (store, table, column, filter, write). Carries the engine's message,
// which the application's error box shows as it stands.
class DataError : public std::runtime_error
{
public:
    explicit DataError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

} // namespace vajh
