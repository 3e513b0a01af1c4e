#include "command_table.h"

#include "data/services/clock.h"
#include "data/services/data_error.h"
#include "data/store/connection.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <memory>

using vajh::cli::Command;
using vajh::cli::CommandTable;

namespace {

// The options before the verb: --store FOLDER (or --store=FOLDER), or VAJH_STORE. Returns the index
// of the verb in argv, or -1 after saying what is wrong.
int readStoreOption(int argc, char *argv[], QString &store, QTextStream &err)
{
    store = qEnvironmentVariable("VAJH_STORE");
    int index = 1;
    while (index < argc) {
        const QString argument = QString::fromLocal8Bit(argv[index]);
        if (argument == QLatin1String("--store")) {
            if (index + 1 >= argc) {
                err << "--store needs a folder\n";
                return -1;
            }
            store = QString::fromLocal8Bit(argv[index + 1]);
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
    QTextStream out(stdout);
    QTextStream err(stderr);
    const CommandTable commands;
    QString store;
    const int verbIndex = readStoreOption(argc, argv, store, err);
    if (verbIndex < 0)
        return 2;
    QString verb = verbIndex < argc ? QString::fromLocal8Bit(argv[verbIndex]) : QString();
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
