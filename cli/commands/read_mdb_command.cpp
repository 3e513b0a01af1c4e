/*
 * Reads a Jet file and writes its tables to standard output in the form LegacyTableDump produces,
 * for a parent process to read. run starts from the limits IsolatedMdbReader picks for the file
 * and lets --seconds and --memory-mib override them. It applies the limits to this process, then
 * sets standard output aside for the dump alone. Anything else written to standard output goes to
 * standard error, so library chatter cannot corrupt the stream. Argument errors exit with 2 and
 * stream failures with 1.
 */
#include "read_mdb_command.h"

#include "movein/isolated_mdb_reader.h"
#include "movein/legacy_table_dump.h"
#include "movein/mdb_table_reader.h"

#include <QFile>

#include <cstdio>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

namespace vajh::cli {
namespace {

const QString kSeconds = QStringLiteral("seconds");
const QString kMemory = QStringLiteral("memory-mib");

} // namespace

ReadMdbCommand::ReadMdbCommand()
    : Command(QStringLiteral("read-mdb"),
              QStringLiteral("write the tables of the old program's Jet file to standard output, in the form import-mdb "
                             "reads (import-mdb and the program run it as a process of its own)"),
              QStringLiteral("read-mdb needs one Jet file"))
{
    addArgument(QStringLiteral("FILE"), QStringLiteral("the old program's Jet file, for example kelbor.mdb"));
    addOption(kSeconds, QStringLiteral("N"), QStringLiteral("stop after N seconds of processor time"));
    addOption(kMemory, QStringLiteral("MIB"), QStringLiteral("refuse to grow beyond MIB mebibytes"));
}

int ReadMdbCommand::run(const QCommandLineParser &arguments, QTextStream &, QTextStream &err)
{
    const QString file = arguments.positionalArguments().constFirst();
    // Limits not given on the command line keep the values limitsFor chooses for this file.
    IsolatedMdbReader::Limits limits = IsolatedMdbReader::limitsFor(file);
    bool ok = true;
    if (arguments.isSet(kSeconds))
        limits.time = std::chrono::seconds(arguments.value(kSeconds).toUInt(&ok));
    if (ok && arguments.isSet(kMemory))
        limits.memoryBytes = arguments.value(kMemory).toLongLong(&ok) * 1024 * 1024;
    // Zero is refused as well as bad text: "--seconds 0" exits with 2.
    if (!ok || limits.time.count() <= 0 || limits.memoryBytes <= 0) {
        err << "read-mdb: --seconds and --memory-mib take a whole number above 0\n";
        return 2;
    }
    // The limits are applied before the file is opened, so the whole read runs under them.
    IsolatedMdbReader::limitThisProcess(limits);
    // The library prints to standard output now and then (a damaged file made it print blanks before
    // the stream): the stream keeps standard output to itself, and whatever else is written there
    // goes to standard error.
    std::fflush(stdout);
    // dup keeps a descriptor to the real standard output. dup2 then points descriptor 1 at
    // standard error, so later writes to stdout land on stderr.
    const int stream = ::dup(::fileno(stdout));
    if (stream < 0 || ::dup2(::fileno(stderr), ::fileno(stdout)) < 0) {
        err << "read-mdb: standard output cannot be set aside\n";
        return 1;
    }
#ifdef Q_OS_WIN
    _setmode(stream, _O_BINARY); // the stream is bytes, not lines
#endif
    QFile out;
    // AutoCloseHandle lets the QFile close the duplicated descriptor when it is destroyed.
    if (!out.open(stream, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        err << "read-mdb: " << out.errorString() << "\n";
        return 1;
    }
    MdbTableReader reader(file);
    LegacyTableDump::write(reader, out);
    // A failed flush, such as one into a closed pipe, is reported and exits with 1.
    if (!out.flush()) {
        err << "read-mdb: " << out.errorString() << "\n";
        return 1;
    }
    return 0;
}

} // namespace vajh::cli
