#pragma once

#include "command.h"

namespace vajh::cli {

class CommandTable;

// help: lists the verbs, or describes one with its arguments and options.
class HelpCommand : public Command
{
public:
    explicit HelpCommand(const CommandTable &commands);
    bool worksOnStore() const override { return false; }

protected:
    int run(const QCommandLineParser &arguments, QTextStream &out, QTextStream &err) override;

private:
    const CommandTable &m_commands;
};

} // namespace vajh::cli
