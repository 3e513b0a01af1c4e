#pragma once

#include "command.h"

namespace vajh::cli {

// backup: copies the store now.
class BackupCommand : public Command
{
public:
    BackupCommand();

protected:
    int run(const QCommandLineParser &arguments, QTextStream &out, QTextStream &err) override;
};

} // namespace vajh::cli
