/*
 * backup copies the store file now, either to a given file or to the default place in backups/,
 * and prints the string StoreBackup::copyNow returns. It refuses a server store and any target
 * that is the store or a file beside it.
 */
#include "backup_command.h"

#include "argument_checks.h"

#include "backup/store_backup.h"
#include "data/services/clock.h"
#include "data/store/connection.h"

namespace vajh::cli {

BackupCommand::BackupCommand()
    : Command(QStringLiteral("backup"), QStringLiteral("copy the store now, into FILE or backups/"),
              QStringLiteral("backup takes at most one file"))
{
    addArgument(QStringLiteral("FILE"), QStringLiteral("where the copy goes (default backups/kelbor-<yyyy-mm-dd>-<hhmmss>.db)"),
                Count::Optional);
}

int BackupCommand::run(const QCommandLineParser &arguments, QTextStream &out, QTextStream &err)
{
    // A server store ends with 1, not 2, because the arguments fit; refusedOnServer has already
    // printed why.
    if (refusedOnServer(name(), err))
        return 1;
    const QString target = arguments.positionalArguments().value(0);
    // An empty target leaves the placement to copyNow. A named target is checked so a backup never
    // overwrites the store, its side files or its settings.
    if (!target.isEmpty() && refusedAsStoreFile(target, err))
        return 1;
    out << StoreBackup::copyNow(Connection::storePath(), Clock::system().now(), target) << "\n";
    return 0;
}

} // namespace vajh::cli
