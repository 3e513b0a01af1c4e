/*
 * Runs a UI body and turns a thrown DataError into the error box, returning whether the body
 * completed.
 */
#include "ui/run_guarded.h"

#include "data/services/data_error.h"
#include "data/services/messages.h"

namespace vajh {

bool runGuarded(Messages &messages, const std::function<void()> &body)
{
    try {
        body();
        return true;
    } catch (const DataError &error) {
        messages.error(error.message());
        return false;
    }
}

} // namespace vajh
