#pragma once

#include "command.h"

namespace vajh::cli {

// demo: fills an empty store with a demonstration agency.
class DemoCommand : public Command
{
public:
    DemoCommand();

protected:
    int run(const QCommandLineParser &arguments, QTextStream &out, QTextStream &err) override;
};

} // namespace vajh::cli
