#pragma once

#include "command.h"

namespace vajh::cli {

// requests: the fiscal year's request list, one row per distinct request header, as the request list shows it.
class RequestsCommand : public Command
{
public:
    RequestsCommand();

protected:
    int run(const QCommandLineParser &arguments, QTextStream &out, QTextStream &err) override;
};

} // namespace vajh::cli
