// encrypt, decrypt, export-absorption and export-request: the transfer files from a script, for
// support and for the treasury's tests.
#include "command.h"

#include "data/clock.h"
#include "data/dataset.h"
#include "data/messages.h"
#include "data/persian_date.h"
#include "data/store_schema.h"
#include "transfer/transfer_cipher.h"
#include "transfer/transfer_export.h"
#include "transfer/transfer_name.h"

namespace vajh::cli {
namespace {

// What the windows would show in message boxes goes to the console instead.
void report(const ScriptedMessages &messages, QTextStream &out, QTextStream &err)
{
    // Info messages go to standard output and every other kind to standard error, in the order
    // they were shown.
    for (const Messages::Shown &shown : messages.shown)
        (shown.kind == Messages::Kind::Info ? out : err) << shown.text << "\n";
}

// The agency code may be empty, as in the start window, but it must be given.
bool takeAgency(QStringList &args, QString &agency)
{
    // The flag must be followed by one more argument, which may be empty: `--agency ""` is
    // accepted as an empty code, while `--agency` as the last argument returns false.
    const qsizetype at = args.indexOf(QStringLiteral("--agency"));
    if (at < 0 || at + 1 >= args.size())
        return false;
    agency = takeOption(args, QStringLiteral("--agency"));
    return true;
}

TransferNameParts nameParts(const QString &folder, const QString &agency)
{
    // The name is built from the folder, the agency, printNormal's date and the system clock's
    // current time; the last part is left default-constructed for the caller to fill.
    return {folder, agency, PersianDate::printNormal(), Clock::system().now().time(), {}};
}

// Exit code 0 when the file was made and 1 otherwise; the collected messages are reported either
// way.
int finish(bool made, const QString &transfer, const ScriptedMessages &messages, QTextStream &out, QTextStream &err)
{
    // The name goes to standard output only for a file that was made: a script reads it as the result.
    if (made)
        out << transfer << "\n";
    // When the file was made, its name is printed before any info message, so it is the first line
    // on standard output.
    report(messages, out, err);
    return made ? 0 : 1;
}

// Every name is checked before any is encrypted; then each is encrypted in the given order, and
// one failure does not stop the rest but makes the exit code 1.
class EncryptCommand : public Command
{
public:
    QString name() const override { return QStringLiteral("encrypt"); }
    QString usage() const override
    {
        return QStringLiteral("FILE... - encrypt each FILE-without-its-last-character into FILE, in order");
    }
    int run(const QStringList &args, QTextStream &out, QTextStream &err) override
    {
        // Usage errors exit with 2; work that is refused or fails exits with 1, as in the other
        // transfer commands.
        if (args.isEmpty()) {
            err << "encrypt needs at least one transfer file name\n";
            return 2;
        }
        // Encrypting removes the plain file and replaces the transfer file: neither may be the store
        // or its settings.
        for (const QString &transfer : args) {
            // Both the name and the name without its last character are checked: for "out.tr1",
            // "out.tr1" and "out.tr" are compared with the store and its settings. A name shorter
            // than two characters skips the check.
            if (transfer.size() >= 2 && (isStoreOrSettings(transfer) || isStoreOrSettings(transfer.chopped(1)))) {
                err << transfer << ": the store and its settings file are never encrypted or replaced\n";
                return 1;
            }
        }
        int code = 0;
        for (const QString &transfer : args) {
            // Each file gets its own ScriptedMessages, so its messages print right after its own
            // name.
            ScriptedMessages messages;
            if (!encryptTransferFile(transfer, messages))
                code = 1;
            // The name is printed whether or not encryption succeeded, unlike finish, which prints
            // only a file that was made.
            out << transfer << "\n";
            report(messages, out, err);
        }
        return code;
    }
};
VAJH_COMMAND(EncryptCommand);

// Writes nothing to standard output; the output is refused before reading when it is the input
// file, the store or its settings.
class DecryptCommand : public Command
{
public:
    QString name() const override { return QStringLiteral("decrypt"); }
    QString usage() const override { return QStringLiteral("FILE OUT - write the plain bytes of a transfer file to OUT"); }
    int run(const QStringList &args, QTextStream &, QTextStream &err) override
    {
        if (args.size() != 2) {
            err << "decrypt needs a transfer file and an output file\n";
            return 2;
        }
        if (sameFile(args.at(0), args.at(1))) {
            err << args.at(1) << ": the output would replace the transfer file being read\n";
            return 1;
        }
        if (isStoreOrSettings(args.at(1))) {
            err << args.at(1) << ": the store and its settings file are never replaced\n";
            return 1;
        }
        QString error;
        // The reason comes from decryptTransferFile and is printed after the input file's name.
        if (!decryptTransferFile(args.at(0), args.at(1), &error)) {
            err << args.at(0) << ": " << error << "\n";
            return 1;
        }
        return 0;
    }
};
VAJH_COMMAND(DecryptCommand);

// Reads list_tarh sorted by the chosen column and writes its absorption transfer file into FOLDER.
class ExportAbsorptionCommand : public Command
{
public:
    QString name() const override { return QStringLiteral("export-absorption"); }
    QString usage() const override
    {
        return QStringLiteral("FOLDER --agency CODE [--sort cod_tarh|Cod_manb] - make the absorption transfer file of list_tarh");
    }
    int run(const QStringList &arguments, QTextStream &out, QTextStream &err) override
    {
        QStringList args = arguments;
        QString agency;
        const bool hasAgency = takeAgency(args, agency);
        // --sort defaults to cod_tarh; only the exact spellings cod_tarh and Cod_manb are
        // accepted, case included.
        const QString sort = takeOption(args, QStringLiteral("--sort"), QStringLiteral("cod_tarh"));
        // Once the options are taken, exactly one argument, the folder, must remain.
        if (args.size() != 1 || !hasAgency || (sort != QLatin1String("cod_tarh") && sort != QLatin1String("Cod_manb"))) {
            err << "export-absorption needs FOLDER --agency CODE, and --sort cod_tarh or Cod_manb\n";
            return 2;
        }
        // The code's form is checked only after the usage checks pass, and a rejected code also
        // exits with 2.
        if (!acceptAgencyCode(agency, err))
            return 2;
        Dataset projects;
        projects.setTable(QStringLiteral("list_tarh"));
        projects.setSort(sort);
        projects.open();

        const QString transfer = transferFileName(TransferKind::Absorption, nameParts(args.first(), agency));
        ScriptedMessages messages;
        const bool made = TransferExport::exportAbsorption(transfer, agency, projects, messages);
        return finish(made, transfer, messages, out, err);
    }
};
VAJH_COMMAND(ExportAbsorptionCommand);

// Finds the fiscal year in masolin, then writes the transfer file of request N's lines from that
// year's request table.
class ExportRequestCommand : public Command
{
public:
    QString name() const override { return QStringLiteral("export-request"); }
    QString usage() const override
    {
        return QStringLiteral("FOLDER --agency CODE --number N - make the transfer file of request N of the current fiscal year");
    }
    int run(const QStringList &arguments, QTextStream &out, QTextStream &err) override
    {
        QStringList args = arguments;
        QString agency;
        const bool hasAgency = takeAgency(args, agency);
        bool numbered = false;
        // A missing or non-numeric --number leaves numbered false, and the request is refused with
        // exit code 2.
        const int number = takeOption(args, QStringLiteral("--number")).toInt(&numbered);
        if (args.size() != 1 || !hasAgency || !numbered) {
            err << "export-request needs FOLDER --agency CODE --number N\n";
            return 2;
        }
        if (!acceptAgencyCode(agency, err))
            return 2;

        Dataset fixed;
        fixed.setTable(QStringLiteral("masolin"), {QStringLiteral("sal")});
        fixed.open();
        fixed.first();
        bool hasYear = false;
        // An empty masolin, a sal that is not a whole number, or a year isValidYear rejects all
        // end with exit code 1.
        const int year = fixed.eof() ? 0 : fixed.text(QStringLiteral("sal")).toInt(&hasYear);
        if (!hasYear || !StoreSchema::isValidYear(year)) {
            err << "masolin holds no fiscal year\n";
            return 1;
        }

        Dataset lines;
        lines.setTable(StoreSchema::requestTableName(year));
        // The number is a parsed int, so the filter holds only digits and a sign: --number 12
        // gives "sh_darkhast = 12".
        lines.setFilter(QStringLiteral("sh_darkhast = %1").arg(number));
        lines.open();
        // A request with no lines is refused before any file name is made.
        if (lines.recordCount() == 0) {
            err << "request " << number << " has no lines in " << StoreSchema::requestTableName(year) << "\n";
            return 1;
        }
        // The header takes the source code and title from the first line, and the number in its
        // parsed form: a typed "007" becomes "7".
        lines.first();
        // The editor's header boxes hold the request's own values, which its first line repeats.
        const RequestFileHeader header {lines.text(QStringLiteral("Cod_manb")), lines.text(QStringLiteral("onvan_manb")),
                                        QString::number(number)};
        TransferNameParts parts = nameParts(args.first(), agency);
        // The file name uses the request number as the first line stores it, not the parsed form
        // the header uses.
        parts.requestNumber = lines.text(QStringLiteral("sh_darkhast"));

        const QString transfer = transferFileName(TransferKind::Request, parts);
        ScriptedMessages messages;
        const bool made = TransferExport::exportRequest(transfer, agency, lines, header, messages);
        return finish(made, transfer, messages, out, err);
    }
};
VAJH_COMMAND(ExportRequestCommand);

} // namespace
} // namespace vajh::cli
