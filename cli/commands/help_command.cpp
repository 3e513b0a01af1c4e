/*
 * Prints the verb list, or the help text of one verb found in the CommandTable given at
 * construction.
 */
#include "help_command.h"

#include "command_table.h"

namespace vajh::cli {

HelpCommand::HelpCommand(const CommandTable &commands)
    : Command(QStringLiteral("help"), QStringLiteral("describe one verb with its arguments and options, or list the verbs"),
              QStringLiteral("help takes at most one verb"))
    , m_commands(commands)
{
    addArgument(QStringLiteral("VERB"), QStringLiteral("the verb to describe"), Count::Optional);
}

int HelpCommand::run(const QCommandLineParser &arguments, QTextStream &out, QTextStream &err)
{
    const QStringList args = arguments.positionalArguments();
    if (args.isEmpty()) {
        m_commands.printUsage(out);
        return 0;
    }
    // An unknown verb prints its name and the full usage to err and exits with 2, as a misused
    // argument does.
    const Command *command = m_commands.find(args.first());
    if (!command) {
        err << "unknown verb '" << args.first() << "'\n";
        m_commands.printUsage(err);
        return 2;
    }
    out << command->helpText();
    return 0;
}

} // namespace vajh::cli
