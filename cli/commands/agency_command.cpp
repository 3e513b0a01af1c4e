/*
 * agency checks a code, makes sure a store exists, and then sets the name shown for that code in
 * the main menu's header. It reports whether the code was new or renamed.
 */
#include "agency_command.h"

#include "argument_checks.h"
#include "data/agency/agency_names.h"
#include "data/services/persian_date.h"
#include "data/store/connection.h"
#include "data/store/store_schema.h"

namespace vajh::cli {

AgencyCommand::AgencyCommand()
    : Command(QStringLiteral("agency"), QStringLiteral("add an agency code with its name (the main menu's header), or rename it"),
              QStringLiteral("agency needs a code and a name"))
{
    addArgument(QStringLiteral("CODE"), QStringLiteral("the agency code (no path characters, no blank at either end)"));
    // OneOrMore lets a name of several words be given without quotes.
    addArgument(QStringLiteral("NAME"), QStringLiteral("the agency's name; its words are joined with blanks"), Count::OneOrMore);
}

int AgencyCommand::run(const QCommandLineParser &arguments, QTextStream &out, QTextStream &err)
{
    const QStringList args = arguments.positionalArguments();
    const QString code = args.first();
    // A code that is empty or only blanks gets the verb's misuse line. Any other fault in the code
    // is printed by acceptAgencyCode, which is why the exit code 2 is returned directly there.
    if (code.trimmed().isEmpty())
        return refuse(err);
    if (!acceptAgencyCode(code, err))
        return 2;
    // Creating the store when missing, with PersianDate::currentYear() + 1 as its year argument,
    // lets the first agency be named on a fresh folder.
    StoreSchema::createIfMissing(Connection::storePath(), PersianDate::currentYear() + 1);
    // Example: arguments ["123", "Tehran", "North"] give the name "Tehran North".
    const QString agencyName = args.mid(1).join(QLatin1Char(' ')).trimmed();
    const bool added = AgencyNames::setName(code, agencyName);
    out << (added ? "added " : "renamed ") << AgencyNames::headerText(code, AgencyNames::nameOf(code)) << "\n";
    return 0;
}

} // namespace vajh::cli
