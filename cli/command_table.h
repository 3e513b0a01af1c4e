#pragma once

#include "command.h"

#include <memory>
#include <vector>

namespace vajh::cli {

// Every verb of vajh-tool, made in one place and owned here, in the order of their names.
class CommandTable
{
public:
    CommandTable();
    CommandTable(const CommandTable &) = delete;
    CommandTable &operator=(const CommandTable &) = delete;

    Command *find(const QString &name) const;
    // The tool's usage line, then each verb's synopsis and summary.
    void printUsage(QTextStream &stream) const;

private:
    std::vector<std::unique_ptr<Command>> m_commands;
};

} // namespace vajh::cli
