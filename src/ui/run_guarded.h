#pragma once

#include <functional>

namespace vajh {

class Messages;

// Runs one UI entry point; a data-layer failure stops it where it happened and shows the engine's
// message in the application's error box, leaving the window open. False when it failed.
bool runGuarded(Messages &messages, const std::function<void()> &body);

} // namespace vajh
