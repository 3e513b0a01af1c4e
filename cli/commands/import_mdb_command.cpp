/*
 * Moves the old program's Jet file into the store. The file is read through an IsolatedMdbReader
 * that runs this same executable in a separate process. LegacyImport pulls the tables from it,
 * reports progress per table and returns a report whose summary lines are printed.
 */
#include "import_mdb_command.h"

#include "data/services/clock.h"
#include "data/store/connection.h"
#include "movein/isolated_mdb_reader.h"
#include "movein/legacy_import.h"

#include <QCoreApplication>

namespace vajh::cli {

ImportMdbCommand::ImportMdbCommand()
    : Command(QStringLiteral("import-mdb"),
              QStringLiteral("copy the old program's Jet file into the store (--replace: back up and replace a store file that holds data)"),
              QStringLiteral("import-mdb needs one Jet file, for example kelbor.mdb"))
{
    addArgument(QStringLiteral("FILE"), QStringLiteral("the old program's Jet file, for example kelbor.mdb"));
    addFlag(QStringLiteral("replace"), QStringLiteral("copy a store that holds data into backups/, then replace it"));
}

int ImportMdbCommand::run(const QCommandLineParser &arguments, QTextStream &out, QTextStream &)
{
    // The Jet file is read by this tool's own read-mdb, in a process of its own.
    IsolatedMdbReader reader(arguments.positionalArguments().constFirst(), QCoreApplication::applicationFilePath());
    LegacyImport import(reader);
    QString current;
    import.setProgress([&](const QString &table, qint64 done, qint64 total) {
        if (table != current) {
            current = table;
            out << table << ": ";
        }
        out << done << "/" << total << (done >= total ? "\n" : " ");
        out.flush();
    });
    const bool replace = arguments.isSet(QStringLiteral("replace"));
    // --replace is passed through to LegacyImport, with the system clock's current time.
    const LegacyImportReport report = import.run(Connection::storePath(), replace, Clock::system().now());
    out << report.summaryLines().join(QLatin1Char('\n')) << "\n";
    // The exit code is 0 whenever run returns.
    return 0;
}

} // namespace vajh::cli
