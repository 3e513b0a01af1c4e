#pragma once

#include "command.h"

namespace vajh::cli {

// copy-store: moves the agency's whole store to a store of the other kind (or another of the same
// kind), for moving onto a PostgreSQL server and back.
class CopyStoreCommand : public Command
{
public:
    CopyStoreCommand();
    bool worksOnStore() const override { return false; } // takes the marks of both stores alone

protected:
    int run(const QCommandLineParser &arguments, QTextStream &out, QTextStream &err) override;
};

} // namespace vajh::cli
