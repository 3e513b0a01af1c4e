#pragma once

#include "command.h"

namespace vajh::cli {

// export-request: the transfer file of one request, from a script.
class ExportRequestCommand : public Command
{
public:
    ExportRequestCommand();

protected:
    int run(const QCommandLineParser &arguments, QTextStream &out, QTextStream &err) override;
};

} // namespace vajh::cli
