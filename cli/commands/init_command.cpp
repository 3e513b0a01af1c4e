/*
 * Creates the store at Connection::storePath, or completes an empty one, and says which happened.
 */
#include "init_command.h"

#include "data/services/persian_date.h"
#include "data/store/connection.h"
#include "data/store/store_schema.h"

namespace vajh::cli {

InitCommand::InitCommand()
    : Command(QStringLiteral("init"), QStringLiteral("create the store in the working folder when missing, or complete an empty one"),
              QStringLiteral("init takes no arguments"))
{
}

int InitCommand::run(const QCommandLineParser &, QTextStream &out, QTextStream &)
{
    using StoreSchema::StoreOutcome;
    // prepareStore is given the Persian year after the current one.
    const StoreOutcome outcome = StoreSchema::prepareStore(Connection::storePath(), PersianDate::currentYear() + 1);
    // Any outcome other than Created or Completed is printed as "exists".
    const char *said = outcome == StoreOutcome::Created ? "created " : outcome == StoreOutcome::Completed ? "completed " : "exists ";
    out << said << Connection::storeDescription() << "\n";
    return 0;
}

} // namespace vajh::cli
