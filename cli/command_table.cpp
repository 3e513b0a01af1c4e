/*
 * Makes one instance of each verb, owned through unique_ptr, and keeps them sorted by name. find
 * looks a verb up by its exact name. printUsage lists every verb in that sorted order, followed by
 * the options read before the verb. HelpCommand receives the table itself, so it can look up and
 * describe the other verbs.
 */
#include "command_table.h"

#include "commands/add_year_command.h"
#include "commands/agency_command.h"
#include "commands/backup_command.h"
#include "commands/copy_store_command.h"
#include "commands/decrypt_command.h"
#include "commands/demo_command.h"
#include "commands/encrypt_command.h"
#include "commands/export_absorption_command.h"
#include "commands/export_request_command.h"
#include "commands/help_command.h"
#include "commands/import_mdb_command.h"
#include "commands/init_command.h"
#include "commands/query_command.h"
#include "commands/read_mdb_command.h"
#include "commands/render_command.h"
#include "commands/requests_command.h"
#include "commands/restore_command.h"
#include "commands/set_access_code_command.h"
#include "commands/snapshot_command.h"
#include "commands/today_command.h"
#include "commands/words_command.h"

#include <algorithm>

namespace vajh::cli {

CommandTable::CommandTable()
{
    m_commands.push_back(std::make_unique<AddYearCommand>());
    m_commands.push_back(std::make_unique<AgencyCommand>());
    m_commands.push_back(std::make_unique<BackupCommand>());
    m_commands.push_back(std::make_unique<CopyStoreCommand>());
    m_commands.push_back(std::make_unique<DecryptCommand>());
    m_commands.push_back(std::make_unique<DemoCommand>());
    m_commands.push_back(std::make_unique<EncryptCommand>());
    m_commands.push_back(std::make_unique<ExportAbsorptionCommand>());
    m_commands.push_back(std::make_unique<ExportRequestCommand>());
    // HelpCommand keeps a reference to this table. The table owns it, so the table always outlives
    // it, and sorting moves only the pointers.
    m_commands.push_back(std::make_unique<HelpCommand>(*this));
    m_commands.push_back(std::make_unique<ImportMdbCommand>());
    m_commands.push_back(std::make_unique<InitCommand>());
    m_commands.push_back(std::make_unique<QueryCommand>());
    m_commands.push_back(std::make_unique<ReadMdbCommand>());
    m_commands.push_back(std::make_unique<RenderCommand>());
    m_commands.push_back(std::make_unique<RequestsCommand>());
    m_commands.push_back(std::make_unique<RestoreCommand>());
    m_commands.push_back(std::make_unique<SetAccessCodeCommand>());
    m_commands.push_back(std::make_unique<SnapshotCommand>());
    m_commands.push_back(std::make_unique<TodayCommand>());
    m_commands.push_back(std::make_unique<WordsCommand>());
    // Sorting by name means the push order above does not matter: find and printUsage always see
    // the verbs alphabetically.
    std::ranges::sort(m_commands, {}, [](const std::unique_ptr<Command> &command) { return command->name(); });
}

Command *CommandTable::find(const QString &name) const
{
    // An exact, case-sensitive match; an unknown verb gives nullptr, and the caller decides what
    // to print.
    const auto found = std::ranges::find(m_commands, name, [](const std::unique_ptr<Command> &command) { return command->name(); });
    return found == m_commands.end() ? nullptr : found->get();
}

void CommandTable::printUsage(QTextStream &stream) const
{
    stream << "usage: vajh-tool VERB [ARGS]   (vajh-tool help VERB describes one verb)\n";
    for (const auto &command : m_commands)
        stream << "  " << command->synopsis() << " - " << command->summary() << "\n";
    // This is only text: the --store and --version options described here are not read in this
    // file.
    stream << "before the verb:\n"
              "  --store FOLDER - work on the store in FOLDER (its kelbor.db, vajh.ini and backups/) rather than "
              "the working folder's; the environment variable VAJH_STORE does the same\n"
              "  --version - print the tool's version and end\n";
}

} // namespace vajh::cli
