#pragma once

#include <optional>

namespace vajh::CommandLine {

// `vajh --version` and `vajh --help` are answered on standard output before any window system is
// needed (the manual page is made from them): the exit code, or nothing when the program is to start.
std::optional<int> answer(int argc, char *argv[]);

// While it lives, Qt's abort when no window system can be reached (no display, a display that
// does not answer, a missing platform plugin) becomes one line on standard error and exit code 1.
// Qt's own warnings of a start that succeeds are passed on once the application object stands.
class NoDisplayGuard
{
public:
    NoDisplayGuard();
    ~NoDisplayGuard();
    NoDisplayGuard(const NoDisplayGuard &) = delete;
    NoDisplayGuard &operator=(const NoDisplayGuard &) = delete;
};

} // namespace vajh::CommandLine
