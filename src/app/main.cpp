/*
 * Returns any exit code the command line settles alone; otherwise builds the application while a
 * guard is held, then runs the start.
 */
#include "app/command_line.h"
#include "app/startup.h"

#include <QApplication>

#include <memory>

int main(int argc, char *argv[])
{
    if (const std::optional<int> answered = vajh::CommandLine::answer(argc, argv))
        return *answered;
    auto guard = std::make_unique<vajh::CommandLine::NoDisplayGuard>();
    QApplication app(argc, argv);
    guard.reset();
    return vajh::Startup::run(app);
}
