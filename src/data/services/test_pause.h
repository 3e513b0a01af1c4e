#pragma once

namespace vajh {

// A pause at a named step of a long operation, for tests that start another process in the middle
// of it: VAJH_TEST_PAUSE=<step>:<milliseconds>. The process says on standard error that it has
// reached the step ("vajh: paused at <step>") before it waits. Does nothing unless asked.
void pauseForTests(const char *step);

} // namespace vajh
