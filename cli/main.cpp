#include "command_table.h"

#include "data/services/clock.h"
#include "data/services/data_error.h"
#include "data/store/connection.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <memory>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// After windows.h: CommandLineToArgvW.
#include <shellapi.h>
#endif

using vajh::cli::Command;
using vajh::cli::CommandTable;

namespace {

// The command line as the user typed it. On Windows argv is in the ANSI code page, which has no
// Persian yeh (a store under C:\Users\علی would come out as question marks): the wide command line.
QStringList commandLine(int argc, char *argv[])
{
    QStringList arguments;
#ifdef Q_OS_WIN
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    int count = 0;
    if (wchar_t **wide = ::CommandLineToArgvW(::GetCommandLineW(), &count)) {
        for (int index = 0; index < count; ++index)
            arguments << QString::fromWCharArray(wide[index]);
        ::LocalFree(wide);
    }
#else
    for (int index = 0; index < argc; ++index)
        arguments << QString::fromLocal8Bit(argv[index]);
#endif
    return arguments;
}

// The options before the verb: --store FOLDER (or --store=FOLDER), or VAJH_STORE. Returns the index
// of the verb in `arguments`, or -1 after saying what is wrong.
int readStoreOption(const QStringList &arguments, QString &store, QTextStream &err)
{
    store = qEnvironmentVariable("VAJH_STORE");
    int index = 1;
    while (index < arguments.size()) {
        const QString &argument = arguments.at(index);
        if (argument == QLatin1String("--store")) {
            if (index + 1 >= arguments.size()) {
                err << "--store needs a folder\n";
                return -1;
            }
            store = arguments.at(index + 1);
            index += 2;
        } else if (argument.startsWith(QLatin1String("--store="))) {
            store = argument.mid(8);
            ++index;
        } else {
            break;
        }
    }
    if (!store.isEmpty() && !QFileInfo(store).isDir()) {
        err << "the store folder '" << store << "' is not a folder\n";
        return -1;
    }
    return index;
}

} // namespace

int main(int argc, char *argv[])
{
#ifdef Q_OS_WIN
    // The same bytes as on Linux: UTF-8 with lines ending in "\n", not the C library's text mode,
    // and a console told to show them as UTF-8.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    SetConsoleOutputCP(CP_UTF8);
#endif
    QTextStream out(stdout);
    QTextStream err(stderr);
    const CommandTable commands;
    QString store;
    const QStringList arguments = commandLine(argc, argv);
    const int verbIndex = readStoreOption(arguments, store, err);
    if (verbIndex < 0)
        return 2;
    QString verb = arguments.value(verbIndex);
    if (verb == QLatin1String("--version")) {
        out << "vajh-tool " << VAJH_VERSION << "\n";
        return 0;
    }
    if (verb == QLatin1String("--help") || verb == QLatin1String("-h"))
        verb = QStringLiteral("help");
    Command *command = commands.find(verb);
    if (!command) {
        commands.printUsage(err);
        return 2;
    }
    // The store, its settings and backups, and the documents an agency adapted are those of the
    // store's folder; other paths on the command line are still taken from the working folder.
    if (!store.isEmpty())
        vajh::Connection::setStorePath(QDir(store).absoluteFilePath(QLatin1String(vajh::Connection::kDefaultStore)));

    // A clock fixed by the environment must be one the verbs can read: none runs on the real date
    // when another was asked for.
    if (const QString problem = vajh::Clock::environmentProblem(); !problem.isEmpty()) {
        err << problem << "\n";
        return 2;
    }

    std::unique_ptr<QCoreApplication> app;
    if (command->needsGui()) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    try {
        vajh::Connection::configureFromSettingsBesideStore();
        const int code = command->execute(QCoreApplication::arguments().mid(verbIndex + 1), out, err);
        out.flush();
        return code;
    } catch (const vajh::DataError &error) {
        out.flush();
        err << error.message() << "\n";
        return 1;
    }
}
