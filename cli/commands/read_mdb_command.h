#pragma once

#include "command.h"

namespace vajh::cli {

// read-mdb: reads an old program's Jet file in this process and writes its tables to standard
// output, for import-mdb and the program's move-in, which run it as a process of its own.
class ReadMdbCommand : public Command
{
public:
    ReadMdbCommand();
    bool worksOnStore() const override { return false; }

protected:
    int run(const QCommandLineParser &arguments, QTextStream &out, QTextStream &err) override;
};

} // namespace vajh::cli
