/*
 * copy-store turns its options into a StoreCopy::Target through targetOf. A mix of options that
 * does not fit gets the misuse line. A file target that lies beside the source store is refused.
 * StoreCopy::copy does the work, and then each table's row count, any skipped tables and the total
 * are printed.
 */
#include "copy_store_command.h"

#include "argument_checks.h"

#include "backup/store_copy.h"
#include "data/store/connection.h"

#include <optional>

namespace vajh::cli {
namespace {

// These names are shared by the constructor's declarations and by the lookups in targetOf, so the
// two cannot drift apart.
const QString kTo = QStringLiteral("to");
const QString kFile = QStringLiteral("file");
const QString kHost = QStringLiteral("host");
const QString kPort = QStringLiteral("port");
const QString kDatabase = QStringLiteral("database");
const QString kUser = QStringLiteral("user");

// The target the options name, or nothing when they do not fit together.
std::optional<StoreCopy::Target> targetOf(const QCommandLineParser &arguments)
{
    // The kind is compared exactly, so "SQLite" matches neither branch and returns nothing.
    const QString kind = arguments.value(kTo);
    const bool serverOptions = arguments.isSet(kHost) || arguments.isSet(kPort) || arguments.isSet(kDatabase)
        || arguments.isSet(kUser);
    StoreCopy::Target target;
    // A file target takes no server option and needs a non-empty --file.
    if (kind == QLatin1String("sqlite")) {
        if (serverOptions || arguments.value(kFile).isEmpty())
            return std::nullopt;
        target.file = arguments.value(kFile);
        return target;
    }
    // Anything not a file target must be exactly "postgresql", must not have --file, and must name
    // a database.
    if (kind != QLatin1String("postgresql") || arguments.isSet(kFile) || arguments.value(kDatabase).isEmpty())
        return std::nullopt;
    target.server.kind = StoreKind::Postgres;
    target.server.host = arguments.value(kHost);
    target.server.database = arguments.value(kDatabase);
    target.server.user = arguments.value(kUser);
    // The port is read only when given. "5432" passes; "0", "70000" and "abc" make the options not
    // fit.
    if (arguments.isSet(kPort)) {
        bool ok = false;
        target.server.port = arguments.value(kPort).toInt(&ok);
        if (!ok || target.server.port <= 0 || target.server.port > 65535)
            return std::nullopt;
    }
    return target;
}

} // namespace

CopyStoreCommand::CopyStoreCommand()
    : Command(QStringLiteral("copy-store"),
              QStringLiteral("copy the whole store into an empty store: a new store file (--to sqlite) or a PostgreSQL "
                             "database (--to postgresql), in one transaction, keys and counters kept"),
              QStringLiteral("copy-store needs --to sqlite --file FILE, or --to postgresql --database NAME "
                             "[--host HOST] [--port PORT] [--user USER]"))
{
    // Because --to is required, execute refuses a missing --to before run is reached.
    addOption(kTo, QStringLiteral("KIND"), QStringLiteral("sqlite or postgresql: the kind of the target store"), Presence::Required);
    addOption(kFile, QStringLiteral("FILE"),
              QStringLiteral("sqlite: the target store file, which must not exist yet (or be a store with no rows)"));
    addOption(kHost, QStringLiteral("HOST"),
              QStringLiteral("postgresql: the server's host name or socket folder (default: libpq's)"));
    addOption(kPort, QStringLiteral("PORT"), QStringLiteral("postgresql: the server's port (default: libpq's)"));
    addOption(kDatabase, QStringLiteral("NAME"),
              QStringLiteral("postgresql: the target database, empty or prepared by init, never one with rows"));
    addOption(kUser, QStringLiteral("USER"),
              QStringLiteral("postgresql: the role to connect as (default: the workstation's user); no password is "
                             "taken, libpq's own means authenticate"));
}

int CopyStoreCommand::run(const QCommandLineParser &arguments, QTextStream &out, QTextStream &err)
{
    const std::optional<StoreCopy::Target> target = targetOf(arguments);
    if (!target)
        return refuse(err);
    // The source store itself is refused by the copy, which tells source and target apart.
    if (!target->isServer() && !Connection::config().isServer() && isBesideStore(target->file)) {
        err << target->file << ": the files kept beside the store and its settings file are never written by a verb\n";
        return 1;
    }
    const StoreCopy::Report report = StoreCopy::copy(*target);
    // One line per copied table: its name, a tab, and the count of rows copied.
    for (const auto &table : report.tables)
        out << table.first << "\t" << table.second << "\n";
    if (!report.skippedTables.isEmpty())
        out << "not copied (not the agency's tables): " << report.skippedTables.join(QStringLiteral(", ")) << "\n";
    out << "copied " << report.totalRows() << " rows from " << Connection::storeDescription() << " into "
        << target->description() << "\n";
    return 0;
}

} // namespace vajh::cli
