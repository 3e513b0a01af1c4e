/*
 * Writes the absorption transfer file of the project table from the command line. The constructor
 * declares FOLDER and the agency and sort options. run checks the sort and the agency code, opens
 * the project table in the chosen order and names the file from FOLDER and the agency. It then
 * hands the dataset to TransferExport::exportAbsorption, with a ScriptedMessages that collects
 * what the export would say. finishExport turns the result and those messages into output and an
 * exit code.
 */
#include "export_absorption_command.h"

#include "argument_checks.h"
#include "data/services/messages.h"
#include "data/store/columns.h"
#include "data/store/dataset.h"
#include "transfer/transfer_export.h"
#include "transfer_output.h"

namespace vajh::cli {

ExportAbsorptionCommand::ExportAbsorptionCommand()
    : Command(QStringLiteral("export-absorption"), QStringLiteral("make the absorption transfer file of list_tarh in FOLDER"),
              QStringLiteral("export-absorption needs FOLDER --agency CODE, and --sort cod_tarh or Cod_manb"))
{
    addArgument(QStringLiteral("FOLDER"), QStringLiteral("the folder the transfer file is written to"));
    addOption(QStringLiteral("agency"), QStringLiteral("CODE"),
              QStringLiteral("the agency code the file starts with (refused when empty, as in the start window)"),
              Presence::Required);
    addOption(QStringLiteral("sort"), QStringLiteral("cod_tarh|Cod_manb"), QStringLiteral("the order of the projects (default cod_tarh)"));
}

int ExportAbsorptionCommand::run(const QCommandLineParser &arguments, QTextStream &out, QTextStream &err)
{
    const QString agency = arguments.value(QStringLiteral("agency"));
    // With no --sort the projects are ordered by ProjectTable::kNumber.
    const QString sort =
        arguments.isSet(QStringLiteral("sort")) ? arguments.value(QStringLiteral("sort")) : ProjectTable::kNumber;
    // Only the two column names are accepted, compared exactly, so "COD_TARH" is refused; refuse
    // reports the usage before the store is opened.
    if (sort != ProjectTable::kNumber && sort != ProjectTable::kSourceCode)
        return refuse(err);
    // A refused agency code exits with 2, like the other argument errors.
    if (!acceptAgencyCode(agency, err))
        return 2;
    Dataset projects;
    projects.setTable(ProjectTable::kName);
    projects.setSort(sort);
    projects.open();

    const QString transfer = transferFileName(TransferKind::Absorption,
                                              transferNameParts(arguments.positionalArguments().constFirst(), agency));
    ScriptedMessages messages;
    const bool made = TransferExport::exportAbsorption(transfer, agency, projects, messages);
    return finishExport(made, transfer, messages, out, err);
}

} // namespace vajh::cli
