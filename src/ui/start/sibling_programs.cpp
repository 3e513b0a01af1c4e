#include "ui/start/sibling_programs.h"

#include "data/services/settings.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace vajh::SiblingPrograms {

QString senderToken(const Settings &settings)
{
    static const QRegularExpression eightLetters(QStringLiteral("^[a-z]{8}$"));
    const QString token = settings.value(Setting::SenderToken).toString();
    return eightLetters.match(token).hasMatch() ? token : settingDefinition(Setting::SenderToken).defaultValue.toString();
}

QString resolve(const QString &program)
{
    const QFileInfo info(program);
    if (info.isAbsolute() || program.contains(QLatin1Char('/')))
        return info.absoluteFilePath();
    const QFileInfo local(QDir::current().filePath(program));
    if (local.isFile() && local.isExecutable())
        return local.absoluteFilePath();
    return QStandardPaths::findExecutable(program);
}

bool start(const QString &program, const QStringList &arguments)
{
    const QString path = resolve(program);
    if (path.isEmpty() || !QFileInfo(path).isExecutable())
        return false;
    return QProcess::startDetached(path, arguments);
}

bool startSender(const Settings &settings)
{
    return start(settings.value(Setting::SenderProgram).toString(),
                 {senderToken(settings)});
}

bool startUpdater(const Settings &settings)
{
    return start(settings.value(Setting::UpdaterProgram).toString(), {});
}

} // namespace vajh::SiblingPrograms
