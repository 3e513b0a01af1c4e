/*
 * demo makes sure a store exists and fills it with the demonstration agency for today's Persian
 * date, then prints the counts of what was made and the agency code.
 */
#include "demo_command.h"

#include "data/services/clock.h"
#include "data/services/persian_date.h"
#include "data/store/connection.h"
#include "data/store/store_schema.h"
#include "demo/demo_agency.h"

namespace vajh::cli {

// The summary takes the agency code from DemoAgency. No arguments are declared, so execute refuses
// any positional.
DemoCommand::DemoCommand()
    : Command(QStringLiteral("demo"),
              QStringLiteral("fill an empty store with the demonstration agency (code %1; the same store for the same day)")
                  .arg(DemoAgency::agencyCode()),
              QStringLiteral("demo takes no arguments"))
{
}

int DemoCommand::run(const QCommandLineParser &, QTextStream &out, QTextStream &)
{
    StoreSchema::createIfMissing(Connection::storePath(), PersianDate::currentYear() + 1);
    // Today's Gregorian date, converted to a Persian date, is what DemoAgency::fill receives, so
    // runs on the same day are given the same date.
    const DemoAgency::Counts counts = DemoAgency::fill(PersianDate::fromGregorian(Clock::system().now().date()));
    out << "projects " << counts.projects << ", requests " << counts.requests << ", request lines " << counts.requestLines
        << ", agency code " << DemoAgency::agencyCode() << "\n";
    return 0;
}

} // namespace vajh::cli
