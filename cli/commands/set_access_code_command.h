#pragma once

#include "command.h"

namespace vajh::cli {

// set-access-code: changes the credit source register's access code (stored hashed).
class SetAccessCodeCommand : public Command
{
public:
    SetAccessCodeCommand();
    bool worksOnStore() const override { return false; }

protected:
    int run(const QCommandLineParser &arguments, QTextStream &out, QTextStream &err) override;
};

} // namespace vajh::cli
