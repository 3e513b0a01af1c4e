/*
 * decrypt writes the plain bytes of a transfer file to an output file. First it refuses an output
 * that is the input file itself or a store or settings file. It prints nothing on success.
 */
#include "decrypt_command.h"

#include "argument_checks.h"
#include "transfer/transfer_cipher.h"

namespace vajh::cli {

DecryptCommand::DecryptCommand()
    : Command(QStringLiteral("decrypt"),
              QStringLiteral("write the plain bytes of a transfer file to OUT (never over FILE, the store or vajh.ini)"),
              QStringLiteral("decrypt needs a transfer file and an output file"))
{
    addArgument(QStringLiteral("FILE"), QStringLiteral("a transfer file"));
    addArgument(QStringLiteral("OUT"), QStringLiteral("the file the plain bytes are written to"));
}

int DecryptCommand::run(const QCommandLineParser &arguments, QTextStream &, QTextStream &err)
{
    const QStringList args = arguments.positionalArguments();
    // Writing the output over the input would destroy the bytes still being read, so this check
    // comes before any other.
    if (sameFile(args.at(0), args.at(1))) {
        err << args.at(1) << ": the output would replace the transfer file being read\n";
        return 1;
    }
    if (refusedAsStoreFile(args.at(1), err))
        return 1;
    QString error;
    // decryptTransferFile fills error when it fails; the message is printed after the input's
    // name, and the exit code is 1.
    if (!decryptTransferFile(args.at(0), args.at(1), &error)) {
        err << args.at(0) << ": " << error << "\n";
        return 1;
    }
    return 0;
}

} // namespace vajh::cli
