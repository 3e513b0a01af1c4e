// import-mdb, backup, restore and demo: moving in and keeping the store safe.
#include "command.h"

#include "backup/store_backup.h"
#include "backup/store_restore.h"
#include "data/clock.h"
#include "data/connection.h"
#include "data/persian_date.h"
#include "data/store_schema.h"
#include "demo/demo_agency.h"
#include "movein/legacy_import.h"
#include "movein/mdb_table_reader.h"

#include <QDir>
#include <QFileInfo>

namespace vajh::cli {
namespace {

// These verbs work on the store file. A server store is backed up and restored with the server's
// own tools, which the README describes.
bool refusedOnServer(const QString &verb, QTextStream &err)
{
    // For a store file this returns false and the verb goes on; for a server store it writes why
    // and returns true, and the verb exits with 1.
    if (!Connection::config().isServer())
        return false;
    err << verb << " works on a store file only, and this store is on a PostgreSQL server ("
        << Connection::storeDescription() << "); see \"A shared store on PostgreSQL\" in the README\n";
    return true;
}

// This import-mdb reads the Jet file in the current process with MdbTableReader and parses its own
// argument list.
class ImportMdbCommand : public Command
{
public:
    QString name() const override { return QStringLiteral("import-mdb"); }
    QString usage() const override
    {
        return QStringLiteral("FILE [--replace] - copy the old program's Jet file into the store (--replace: back up and replace a store with data)");
    }
    int run(const QStringList &arguments, QTextStream &out, QTextStream &err) override
    {
        if (refusedOnServer(name(), err))
            return 1;
        QStringList args = arguments;
        // removeAll takes out every "--replace" wherever it stands, so "--replace kelbor.mdb" and
        // "kelbor.mdb --replace" both leave the single file, and a repeated flag counts once.
        const bool replace = args.removeAll(QStringLiteral("--replace")) > 0;
        // No file, or more than one, exits with 2 before the file is opened.
        if (args.size() != 1) {
            err << "import-mdb needs one Jet file, for example kelbor.mdb\n";
            return 2;
        }
        MdbTableReader reader(args.first());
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
        const LegacyImportReport report = import.run(Connection::storePath(), replace, Clock::system().now());
        out << report.summaryLines().join(QLatin1Char('\n')) << "\n";
        return 0;
    }
};
VAJH_COMMAND(ImportMdbCommand);

class BackupCommand : public Command
{
public:
    QString name() const override { return QStringLiteral("backup"); }
    QString usage() const override { return QStringLiteral("[FILE] - copy the store now, into FILE or backups/"); }
    int run(const QStringList &args, QTextStream &out, QTextStream &err) override
    {
        if (refusedOnServer(name(), err))
            return 1;
        // Two or more arguments are refused with 2.
        if (args.size() > 1) {
            err << "backup takes at most one file\n";
            return 2;
        }
        // With no FILE, args.value(0) gives an empty string. The line printed is the path copyNow
        // returns.
        out << StoreBackup::copyNow(Connection::storePath(), Clock::system().now(), args.value(0)) << "\n";
        return 0;
    }
};
VAJH_COMMAND(BackupCommand);

class RestoreCommand : public Command
{
public:
    QString name() const override { return QStringLiteral("restore"); }
    QString usage() const override
    {
        return QStringLiteral("FILE - check a backup, back up the store, then put the backup in its place");
    }
    int run(const QStringList &args, QTextStream &out, QTextStream &err) override
    {
        if (refusedOnServer(name(), err))
            return 1;
        if (args.size() != 1) {
            err << "restore needs one backup file\n";
            return 2;
        }
        // restore returns where the previous store was kept, or an empty string when none was
        // kept. Only a non-empty path is printed.
        const QString previous = StoreRestore::restore(args.first(), Connection::storePath(), Clock::system().now());
        // The backup is printed as an absolute path, so a relative argument shows where it was
        // read from.
        out << "restored " << QFileInfo(args.first()).absoluteFilePath() << "\n";
        if (!previous.isEmpty())
            out << "previous store kept as " << previous << "\n";
        return 0;
    }
};
VAJH_COMMAND(RestoreCommand);

class DemoCommand : public Command
{
public:
    QString name() const override { return QStringLiteral("demo"); }
    QString usage() const override
    {
        return QStringLiteral("- fill an empty store with a demonstration agency (the same store for the same day)");
    }
    // demo has no refusedOnServer check, so it runs against a server store too.
    int run(const QStringList &args, QTextStream &out, QTextStream &err) override
    {
        if (!args.isEmpty()) {
            err << "demo takes no arguments\n";
            return 2;
        }
        // The store is created first if it is missing, with the year after the current Persian
        // year, so fill always has a store to write into.
        StoreSchema::createIfMissing(Connection::storePath(), PersianDate::currentYear() + 1);
        // fill is given today's date converted to the Persian calendar, which is what makes the
        // same day give the same store.
        const DemoAgency::Counts counts = DemoAgency::fill(PersianDate::fromGregorian(Clock::system().now().date()));
        out << "projects " << counts.projects << ", requests " << counts.requests << ", request lines "
            << counts.requestLines << ", agency code " << DemoAgency::agencyCode() << "\n";
        return 0;
    }
};
VAJH_COMMAND(DemoCommand);

} // namespace
} // namespace vajh::cli
