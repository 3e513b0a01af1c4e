#include "command_table.h"

#include "data/clock.h"
#include "data/connection.h"
#include "data/data_error.h"

#include <QApplication>
#include <QCoreApplication>

#include <memory>

using vajh::cli::Command;
using vajh::cli::CommandTable;

int main(int argc, char *argv[])
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    const CommandTable commands;
    QString verb = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (verb == QLatin1String("--help") || verb == QLatin1String("-h"))
        verb = QStringLiteral("help");
    Command *command = commands.find(verb);
    if (!command) {
        commands.printUsage(err);
        return 2;
    }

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
        const int code = command->execute(QCoreApplication::arguments().mid(2), out, err);
        out.flush();
        return code;
    } catch (const vajh::DataError &error) {
        out.flush();
        err << error.message() << "\n";
        return 1;
    }
}
