#pragma once

#include "command.h"

namespace vajh::cli {

// export-absorption: the absorption transfer file of list_tarh, from a script.
class ExportAbsorptionCommand : public Command
{
public:
    ExportAbsorptionCommand();

protected:
    int run(const QCommandLineParser &arguments, QTextStream &out, QTextStream &err) override;
};

} // namespace vajh::cli
