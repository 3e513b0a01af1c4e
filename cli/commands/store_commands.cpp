// init and add-year: the two verbs that create tables.
#include "command.h"

#include "data/connection.h"
#include "data/persian_date.h"
#include "data/store_schema.h"

namespace vajh::cli {
namespace {

// Prepares the store at Connection::storePath(), passing the Persian year after the current one to
// StoreSchema::prepareStore, and reports what it found.
class InitCommand : public Command
{
public:
    QString name() const override { return QStringLiteral("init"); }
    QString usage() const override
    {
        return QStringLiteral("- create the store in the working folder when missing, or complete an empty one");
    }
    int run(const QStringList &, QTextStream &out, QTextStream &) override
    {
        using StoreSchema::StoreOutcome;
        const StoreOutcome outcome = StoreSchema::prepareStore(Connection::storePath(), PersianDate::currentYear() + 1);
        // Any outcome other than Created or Completed is reported as "exists ", and the exit code
        // is 0 in every case.
        const char *said = outcome == StoreOutcome::Created ? "created " : outcome == StoreOutcome::Completed ? "completed " : "exists ";
        out << said << Connection::storeDescription() << "\n";
        return 0;
    }
};
VAJH_COMMAND(InitCommand);

class AddYearCommand : public Command
{
public:
    QString name() const override { return QStringLiteral("add-year"); }
    QString usage() const override { return QStringLiteral("YEAR - add the request table of one fiscal year"); }
    int run(const QStringList &args, QTextStream &out, QTextStream &err) override
    {
        bool ok = false;
        // With no argument, args.value(0) is an empty string, so toInt leaves ok false; the size
        // check also refuses extra arguments, and both give exit code 2.
        const int year = args.value(0).toInt(&ok);
        if (args.size() != 1 || !ok || !StoreSchema::isValidYear(year)) {
            err << "add-year needs one fiscal year, for example 1406\n";
            return 2;
        }
        // A year whose table is already there prints "exists " and still exits 0, so running the
        // same year twice is not an error.
        const bool added = StoreSchema::addYear(year);
        out << (added ? "added " : "exists ") << StoreSchema::requestTableName(year) << "\n";
        return 0;
    }
};
VAJH_COMMAND(AddYearCommand);

} // namespace
} // namespace vajh::cli
