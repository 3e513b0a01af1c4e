/*
 * Writes the transfer file of one request of the fiscal year held in the fixed information. run
 * parses the request number and checks the agency code. It reads the year from the first row of
 * the fixed-information table and opens that year's request table, filtered to the request. The
 * first line gives both the header and the request number used in the file name.
 * TransferExport::exportRequest writes the file, and finishExport reports the result and the
 * collected messages.
 */
#include "export_request_command.h"

#include "argument_checks.h"
#include "data/services/messages.h"
#include "data/store/columns.h"
#include "data/store/dataset.h"
#include "data/store/store_schema.h"
#include "transfer/transfer_export.h"
#include "transfer_output.h"

namespace vajh::cli {

ExportRequestCommand::ExportRequestCommand()
    : Command(QStringLiteral("export-request"),
              QStringLiteral("make the transfer file of request N of the current fiscal year in FOLDER"),
              QStringLiteral("export-request needs FOLDER --agency CODE --number N"))
{
    addArgument(QStringLiteral("FOLDER"), QStringLiteral("the folder the transfer file is written to"));
    addOption(QStringLiteral("agency"), QStringLiteral("CODE"),
              QStringLiteral("the agency code the file starts with (refused when empty, as in the start window)"),
              Presence::Required);
    addOption(QStringLiteral("number"), QStringLiteral("N"),
              QStringLiteral("the request number, in the year of the fixed information"), Presence::Required);
}

int ExportRequestCommand::run(const QCommandLineParser &arguments, QTextStream &out, QTextStream &err)
{
    const QString agency = arguments.value(QStringLiteral("agency"));
    bool numbered = false;
    // A number that does not parse, such as "12a", leaves numbered false and is refused with the
    // usage line.
    const int number = arguments.value(QStringLiteral("number")).toInt(&numbered);
    if (!numbered)
        return refuse(err);
    if (!acceptAgencyCode(agency, err))
        return 2;

    Dataset fixed;
    fixed.setTable(FixedInformationTable::kName, {FixedInformationTable::kYear});
    fixed.open();
    fixed.first();
    bool hasYear = false;
    // An empty fixed-information table gives year 0 with hasYear still false, so it is reported as
    // holding no fiscal year.
    const int year = fixed.eof() ? 0 : fixed.text(FixedInformationTable::kYear).toInt(&hasYear);
    if (!hasYear || !StoreSchema::isValidYear(year)) {
        err << "masolin holds no fiscal year\n";
        return 1;
    }

    Dataset lines;
    lines.setTable(StoreSchema::requestTableName(year));
    // The filter is built from the parsed integer rather than the raw text, so "--number 007"
    // filters on "= 7".
    lines.setFilter(RequestTable::kRequestNumber + QStringLiteral(" = %1").arg(number));
    lines.open();
    // A number with no lines exits with 1 and nothing is written.
    if (lines.recordCount() == 0) {
        err << "request " << number << " has no lines in " << StoreSchema::requestTableName(year) << "\n";
        return 1;
    }
    lines.first();
    // The editor's header holds the request's own values, which its first line repeats.
    const RequestHeader header = RequestHeader::ofCurrentLine(lines);
    TransferNameParts parts = transferNameParts(arguments.positionalArguments().constFirst(), agency);
    // The number in the file name is the stored text of the line, not the argument as typed.
    parts.requestNumber = lines.text(RequestTable::kRequestNumber);

    const QString transfer = transferFileName(TransferKind::Request, parts);
    ScriptedMessages messages;
    const bool made = TransferExport::exportRequest(transfer, agency, lines, header, messages);
    return finishExport(made, transfer, messages, out, err);
}

} // namespace vajh::cli
