/*
 * Sets the credit source register's access code in the settings file beside the store. The code
 * comes from the argument or, when there is none, from one line of standard input. It must pass
 * AccessCode::isWellFormed before AccessCode::set writes it, and the settings file's path is
 * printed.
 */
#include "set_access_code_command.h"

#include "data/services/access_code.h"
#include "data/services/settings.h"
#include "data/store/connection.h"

#include <cstdio>

namespace vajh::cli {

SetAccessCodeCommand::SetAccessCodeCommand()
    : Command(QStringLiteral("set-access-code"),
              QStringLiteral("change the credit source register's access code (kept only as a salted hash in vajh.ini)"),
              QStringLiteral("set-access-code takes at most one code"))
{
    addArgument(QStringLiteral("CODE"),
                QStringLiteral("four digits; read from standard input when omitted, which keeps it out of the shell's history"),
                Count::Optional);
}

int SetAccessCodeCommand::run(const QCommandLineParser &arguments, QTextStream &out, QTextStream &err)
{
    const QStringList args = arguments.positionalArguments();
    QString code = args.value(0);
    // With no argument one line is read from standard input and trimmed, so a trailing newline or
    // blanks do not count against the four digits.
    if (args.isEmpty()) {
        QTextStream in(stdin);
        code = in.readLine().trimmed();
    }
    // Both sources are checked the same way; a malformed code exits with 2 and nothing is written.
    if (!AccessCode::isWellFormed(code)) {
        err << "the access code must be exactly four digits\n";
        return 2;
    }
    // The settings file is placed by Settings::pathBesideStore from the store path.
    Settings settings(Settings::pathBesideStore(Connection::storePath()));
    AccessCode::set(settings, code);
    out << "access code changed in " << settings.filePath() << "\n";
    return 0;
}

} // namespace vajh::cli
