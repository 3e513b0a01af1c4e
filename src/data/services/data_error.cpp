/*
 * Wraps the engine's text in an exception, keeping it beside the clerk's message made from it.
 */
#include "data/services/data_error.h"

#include "data/services/clerk_text.h"

namespace vajh {

DataError::DataError(const QString &engineText)
    : std::runtime_error(engineText.toStdString()), m_engineText(engineText), m_message(ClerkText::fromEngine(engineText))
{
}

} // namespace vajh
