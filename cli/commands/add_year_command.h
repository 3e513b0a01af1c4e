#pragma once

#include "command.h"

namespace vajh::cli {

// add-year: adds the request table of one fiscal year.
class AddYearCommand : public Command
{
public:
    AddYearCommand();

protected:
    int run(const QCommandLineParser &arguments, QTextStream &out, QTextStream &err) override;
};

} // namespace vajh::cli
