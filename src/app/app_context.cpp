/*
 * Holds the program's shared services and the windows made for a run. Windows are kept as guarded
 * pointers, so one deleted elsewhere drops out of the lookups, and those still alive are deleted
 * when the context goes, before its own wait dialog.
 */
#include "app/app_context.h"

#include "ui/wait_dialog.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace vajh {

AppContext::AppContext(Settings &settings, Messages &messages, Clock &clock)
    : m_settings(settings), m_messages(messages), m_clock(clock),
      m_probeChecker(InternetProbe::systemChecker()),
      m_quit([] { QCoreApplication::exit(0); })
{
}

AppContext::~AppContext()
{
    deleteWindows();
    delete m_ownWaitDialog;
}

void AppContext::addWindow(QWidget *window)
{
    m_windows.append(window);
}

QWidget *AppContext::window(const QString &name) const
{
    for (const QPointer<QWidget> &window : m_windows)
        if (window && window->objectName() == name)
            return window;
    return nullptr;
}

QList<QWidget *> AppContext::windows() const
{
    QList<QWidget *> result;
    for (const QPointer<QWidget> &window : m_windows)
        if (window)
            result.append(window);
    return result;
}

void AppContext::deleteWindows()
{
    // Windows are deleted last-added first; a pointer already cleared deletes nothing.
    while (!m_windows.isEmpty())
        delete m_windows.takeLast();
}

void AppContext::showModal(const QString &name) const
{
    if (QWidget *target = window(name))
        showModal(target);
}

void AppContext::showModal(QWidget *window)
{
    // A window with its own showModal slot runs it, so its show steps come first; any other window
    // is simply shown application-modal.
    if (window->metaObject()->indexOfMethod("showModal()") >= 0) {
        QMetaObject::invokeMethod(window, "showModal");
        return;
    }
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    window->activateWindow();
}

WaitDialog *AppContext::waitDialog()
{
    // A registered TForm4 wait dialog is preferred; otherwise one is made on first need and owned
    // here.
    if (auto *registered = window<WaitDialog>(QStringLiteral("TForm4")))
        return registered;
    if (!m_ownWaitDialog)
        m_ownWaitDialog = new WaitDialog;
    return m_ownWaitDialog;
}

void AppContext::quit() const
{
    if (m_quit)
        m_quit();
}

} // namespace vajh
