#pragma once

#include "command.h"

namespace vajh::cli {

// query: prints a table through the dataset engine, with its filter and sort.
class QueryCommand : public Command
{
public:
    QueryCommand();

protected:
    int run(const QCommandLineParser &arguments, QTextStream &out, QTextStream &err) override;
};

} // namespace vajh::cli
