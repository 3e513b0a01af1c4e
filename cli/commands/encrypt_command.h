#pragma once

#include "command.h"

namespace vajh::cli {

// encrypt: turns plain transfer texts into transfer files, as the export does.
class EncryptCommand : public Command
{
public:
    EncryptCommand();
    bool worksOnStore() const override { return false; }

protected:
    int run(const QCommandLineParser &arguments, QTextStream &out, QTextStream &err) override;
};

} // namespace vajh::cli
