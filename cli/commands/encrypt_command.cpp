#include "encrypt_command.h"

#include "argument_checks.h"
#include "data/services/messages.h"
#include "transfer/transfer_cipher.h"
#include "transfer_output.h"

namespace vajh::cli {

EncryptCommand::EncryptCommand()
    : Command(QStringLiteral("encrypt"),
              QStringLiteral("encrypt each FILE-without-its-last-character into the transfer file FILE, in order"),
              QStringLiteral("encrypt needs at least one transfer file name"))
{
    addArgument(QStringLiteral("FILE"),
                QStringLiteral("a transfer file to make; its plain text is the file of the same name without its last "
                               "character, which is removed once encrypted"),
                Count::OneOrMore);
}

int EncryptCommand::run(const QCommandLineParser &arguments, QTextStream &out, QTextStream &err)
{
    const QStringList transfers = arguments.positionalArguments();
    // Encrypting removes the plain file and replaces the transfer file: neither may be the store
    // or its settings.
    for (const QString &transfer : transfers) {
        if (transfer.size() >= 2 && (refusedAsStoreFile(transfer, err) || refusedAsStoreFile(transfer.chopped(1), err)))
            return 1;
    }
    int code = 0;
    for (const QString &transfer : transfers) {
        ScriptedMessages messages;
        // Only a file that was made is named on standard output; one that was not is named on
        // standard error, before the message that says why.
        if (encryptTransferFile(transfer, messages)) {
            out << transfer << "\n";
        } else {
            err << transfer << ": ";
            code = 1;
        }
        reportMessages(messages, out, err);
    }
    return code;
}

} // namespace vajh::cli
