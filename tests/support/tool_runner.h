#pragma once

#include "support/test_files.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QTest>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

namespace vajh::test {

// One run of vajh-tool in a given working folder.
struct ToolRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

// vajh-tool in `folder` with extra environment pairs "NAME=VALUE", not yet started.
inline void prepareTool(QProcess &process, const QString &folder, const QStringList &env = {})
{
    process.setWorkingDirectory(folder);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString &pair : env)
        environment.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
    process.setProcessEnvironment(environment);
}

inline ToolRun finishedRun(QProcess &process)
{
    process.waitForFinished(60000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

inline ToolRun runTool(const QString &folder, const QStringList &args, const QStringList &env = {})
{
    QProcess process;
    prepareTool(process, folder, env);
    process.start(QStringLiteral(VAJH_TOOL), args);
    return finishedRun(process);
}

// Files that cannot be written only stop a user without privileges: a test run as root runs the
// tool as "nobody" to meet them.
inline bool runsPrivileged()
{
#ifdef Q_OS_WIN
    return false; // the read-only attribute holds for everyone there
#else
    return geteuid() == 0;
#endif
}

inline ToolRun runToolUnprivileged(const QString &folder, const QStringList &args, const QStringList &env = {})
{
    if (!runsPrivileged())
        return runTool(folder, args, env);
    QProcess process;
    prepareTool(process, folder, env);
    process.start(QStringLiteral("setpriv"), QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                                         QStringLiteral("--clear-groups"), QStringLiteral(VAJH_TOOL)}
                                                 + args);
    return finishedRun(process);
}

// Runs statements on a store straight through the engine, as another program would.
inline void execStatements(const QString &store, const QStringList &statements)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
        db.setDatabaseName(store);
        QVERIFY(db.open());
        QSqlQuery query(db);
        for (const QString &statement : statements)
            QVERIFY2(query.exec(statement), qPrintable(statement));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));
}

} // namespace vajh::test
