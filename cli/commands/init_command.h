#pragma once

#include "command.h"

namespace vajh::cli {

// init: creates the store in the working folder, or completes an empty one.
class InitCommand : public Command
{
public:
    InitCommand();

protected:
    int run(const QCommandLineParser &arguments, QTextStream &out, QTextStream &err) override;
};

} // namespace vajh::cli
