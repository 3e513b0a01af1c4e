/*
 * Restores a backup file over the store file. A server store is refused with exit 1. Otherwise
 * StoreRestore::restore does the checking and copying, and run prints the restored path and, when
 * one was kept, where the previous store went.
 */
#include "restore_command.h"

#include "argument_checks.h"

#include "backup/store_restore.h"
#include "data/services/clock.h"
#include "data/store/connection.h"

#include <QFileInfo>

namespace vajh::cli {

RestoreCommand::RestoreCommand()
    : Command(QStringLiteral("restore"),
              QStringLiteral("check a backup, copy the current store into backups/, then put the backup in its place"),
              QStringLiteral("restore needs one backup file"))
{
    addArgument(QStringLiteral("FILE"), QStringLiteral("a backup of the store"));
}

int RestoreCommand::run(const QCommandLineParser &arguments, QTextStream &out, QTextStream &err)
{
    if (refusedOnServer(name(), err))
        return 1;
    const QString backup = arguments.positionalArguments().constFirst();
    // restore returns the path of the kept previous store, or an empty string when none was kept.
    const QString previous = StoreRestore::restore(backup, Connection::storePath(), Clock::system().now());
    // The backup is printed as an absolute path whatever form it was given in.
    out << "restored " << QFileInfo(backup).absoluteFilePath() << "\n";
    if (!previous.isEmpty())
        out << "previous store kept as " << previous << "\n";
    return 0;
}

} // namespace vajh::cli
