/*
 * Runs the built tool as a child process and gathers its exit code and both output streams as
 * UTF-8 text. Tests call runTool with a working folder, the arguments and optional NAME=value
 * entries for its environment.
 */
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace vajh::test {

// One run of vajh-tool in a given working folder.
struct ToolRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

inline ToolRun runTool(const QString &folder, const QStringList &args, const QStringList &env = {})
{
    QProcess process;
    process.setWorkingDirectory(folder);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Each entry is split at its first '=', so a value may itself hold '='. The entry replaces any
    // inherited variable of that name, such as a VAJH_NOW set outside the test.
    for (const QString &pair : env)
        environment.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
    process.setProcessEnvironment(environment);
    // VAJH_TOOL must be defined at build time as a string literal giving the tool's path.
    process.start(QStringLiteral(VAJH_TOOL), args);
    // Waits at most sixty seconds.
    process.waitForFinished(60000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

} // namespace vajh::test
