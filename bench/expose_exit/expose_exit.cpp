// A generic Qt plugin for the cold-start row, loaded into any Qt program by
//   QT_PLUGIN_PATH=<build>/bench/plugins QT_QPA_GENERIC_PLUGINS=exposeexit
// When the first window is exposed it writes the milliseconds since EXPOSE_T0 (nanoseconds of the
// real-time clock, taken by the caller just before starting the program) to standard error as
// "exposed after N ms", and ends the program the ordinary way, so nothing it holds (locks, markers)
// is left behind for the next start. Our program and its peer are timed alike.
#include <QCoreApplication>
#include <QEvent>
#include <QGenericPlugin>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

class QuitOnFirstExpose : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && !m_seen) {
            m_seen = true;
            const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                 std::chrono::system_clock::now().time_since_epoch()).count();
            if (const char *start = std::getenv("EXPOSE_T0"))
                std::fprintf(stderr, "exposed after %.3f ms\n", (now - std::atoll(start)) / 1e6);
            QCoreApplication::exit(0);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_seen = false;
};

} // namespace

class ExposeExitPlugin : public QGenericPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "expose_exit.json")

public:
    QObject *create(const QString &, const QString &) override
    {
        auto *filter = new QuitOnFirstExpose;
        QCoreApplication::instance()->installEventFilter(filter);
        return filter;
    }
};

#include "expose_exit.moc"
