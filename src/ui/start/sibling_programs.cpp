#include "ui/start/sibling_programs.h"

#include "data/services/settings.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QWidget>

#ifdef Q_OS_WIN
#include <windows.h>
// shellapi.h needs windows.h before it.

#include <shellapi.h>
#endif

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

bool runsHere(const Settings &settings, Setting program)
{
#ifdef Q_OS_WIN
    Q_UNUSED(settings);
    Q_UNUSED(program);
    return true;
#else
    // The key as the file holds it: the defaults are Windows programs.
    return !settings.value(QString(settingDefinition(program).key)).toString().trimmed().isEmpty();
#endif
}

QString onlyOnWindowsText(Setting program)
{
    const QString defaultName = settingDefinition(program).defaultValue.toString();
    if (program == Setting::SenderProgram)
        return QStringLiteral("برنامه ارسال به خزانه (%1) فقط در ویندوز اجرا می‌شود.").arg(defaultName);
    return QStringLiteral("برنامه بروز رسانی (%1) فقط در ویندوز اجرا می‌شود.").arg(defaultName);
}

#ifdef Q_OS_WIN

// The shell opens the program as the old program asked it to: by the name as configured (a bare
// name is searched for by the system), no working folder given, in a normal window, arguments as
// one string. A program that cannot be opened shows no box of the system's either.
bool start(const QString &program, const QStringList &arguments, QWidget *owner)
{
    const QString file = QDir::toNativeSeparators(program.trimmed());
    if (file.isEmpty())
        return false;
    const QString parameters = arguments.join(QLatin1Char(' '));
    SHELLEXECUTEINFOW info {};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_FLAG_NO_UI;
    info.hwnd = owner ? reinterpret_cast<HWND>(owner->window()->winId()) : nullptr;
    info.lpVerb = L"open";
    info.lpFile = reinterpret_cast<const wchar_t *>(file.utf16());
    info.lpParameters = reinterpret_cast<const wchar_t *>(parameters.utf16());
    info.nShow = SW_SHOWNORMAL;
    return ShellExecuteExW(&info);
}

#else

bool start(const QString &program, const QStringList &arguments, QWidget *owner)
{
    Q_UNUSED(owner);
    const QString path = resolve(program);
    if (path.isEmpty() || !QFileInfo(path).isExecutable())
        return false;
    return QProcess::startDetached(path, arguments);
}

#endif

bool startSender(const Settings &settings, QWidget *owner)
{
    return start(settings.value(Setting::SenderProgram).toString(), {senderToken(settings)}, owner);
}

bool startUpdater(const Settings &settings, QWidget *owner)
{
    return start(settings.value(Setting::UpdaterProgram).toString(), {}, owner);
}

} // namespace vajh::SiblingPrograms
