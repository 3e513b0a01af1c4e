#pragma once

#include "command.h"

namespace vajh::cli {

// restore: puts a checked backup in the store's place.
class RestoreCommand : public Command
{
public:
    RestoreCommand();
    bool worksOnStore() const override { return false; } // takes the store's mark alone

protected:
    int run(const QCommandLineParser &arguments, QTextStream &out, QTextStream &err) override;
};

} // namespace vajh::cli
