#include "command.h"

#include "data/connection.h"
#include "data/data_error.h"

#include <QApplication>
#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <memory>

using vajh::cli::Command;

namespace {

int usage(QTextStream &err)
{
    err << "usage: vajh-tool VERB [ARGS]\n";
    QList<Command *> commands = Command::all();
    std::sort(commands.begin(), commands.end(), [](Command *a, Command *b) { return a->name() < b->name(); });
    for (Command *command : commands)
        err << "  " << command->name() << " " << command->usage() << "\n";
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    Command *command = argc > 1 ? Command::find(QString::fromLocal8Bit(argv[1])) : nullptr;
    if (!command)
        return usage(err);

    std::unique_ptr<QCoreApplication> app;
    if (command->needsGui()) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QStringList args = QCoreApplication::arguments().mid(2);
    try {
        vajh::Connection::configureFromSettingsBesideStore();
        const int code = command->run(args, out, err);
        out.flush();
        return code;
    } catch (const vajh::DataError &error) {
        out.flush();
        err << error.message() << "\n";
        return 1;
    }
}
