// A generic Qt plugin for the cold-start row: loaded into any Qt program by
//   QT_PLUGIN_PATH=<build>/bench/plugins QT_QPA_GENERIC_PLUGINS=exposeexit
// it ends the process the moment the first window is exposed, so the time from start to exit is
// the time to the first window on screen, taken alike for our program and its peer.
#include <QCoreApplication>
#include <QEvent>
#include <QGenericPlugin>

#include <cstdlib>

namespace {

class ExitOnFirstExpose : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose)
            std::_Exit(0); // no clean-up: it is not part of the start
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

class ExposeExitPlugin : public QGenericPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "expose_exit.json")

public:
    QObject *create(const QString &, const QString &) override
    {
        auto *filter = new ExitOnFirstExpose;
        QCoreApplication::instance()->installEventFilter(filter);
        return filter;
    }
};

#include "expose_exit.moc"
