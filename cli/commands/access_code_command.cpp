// set-access-code: changes the credit source register's access code (stored hashed).
#include "command.h"

#include "data/connection.h"
#include "data/settings.h"
#include "registers/access_code.h"

#include <cstdio>

namespace vajh::cli {
namespace {

class SetAccessCodeCommand : public Command
{
public:
    QString name() const override { return QStringLiteral("set-access-code"); }
    QString usage() const override
    {
        return QStringLiteral("[CODE] - set the register access code (four digits; read from standard input when omitted)");
    }
    int run(const QStringList &args, QTextStream &out, QTextStream &err) override
    {
        QString code = args.value(0);
        if (args.isEmpty()) {
            // Reading it from standard input keeps it out of the shell's history.
            QTextStream in(stdin);
            code = in.readLine().trimmed();
        }
        if (!AccessCode::isWellFormed(code)) {
            err << "the access code must be exactly four digits\n";
            return 2;
        }
        Settings settings(Settings::pathBesideStore(Connection::storePath()));
        AccessCode::set(settings, code);
        out << "access code changed in " << settings.filePath() << "\n";
        return 0;
    }
};
VAJH_COMMAND(SetAccessCodeCommand);

} // namespace
} // namespace vajh::cli
