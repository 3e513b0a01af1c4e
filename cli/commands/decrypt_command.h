#pragma once

#include "command.h"

namespace vajh::cli {

// decrypt: the plain bytes of a transfer file, for support and the treasury's tests.
class DecryptCommand : public Command
{
public:
    DecryptCommand();
    bool worksOnStore() const override { return false; }

protected:
    int run(const QCommandLineParser &arguments, QTextStream &out, QTextStream &err) override;
};

} // namespace vajh::cli
