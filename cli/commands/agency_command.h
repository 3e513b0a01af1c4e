#pragma once

#include "command.h"

namespace vajh::cli {

// agency: the agency code -> name list behind the main menu's header.
class AgencyCommand : public Command
{
public:
    AgencyCommand();

protected:
    int run(const QCommandLineParser &arguments, QTextStream &out, QTextStream &err) override;
};

} // namespace vajh::cli
