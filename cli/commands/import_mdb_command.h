#pragma once

#include "command.h"

namespace vajh::cli {

// import-mdb: moves the old program's Jet file into the store.
class ImportMdbCommand : public Command
{
public:
    ImportMdbCommand();
    bool worksOnStore() const override { return false; } // takes the store's mark alone

protected:
    int run(const QCommandLineParser &arguments, QTextStream &out, QTextStream &err) override;
};

} // namespace vajh::cli
