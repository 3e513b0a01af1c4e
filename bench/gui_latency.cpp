// What the clerk waits for in the project register, from the key (or the command) to the grid
// painted again, measured inside the running program with Qt Test's key events:
//   gui_latency STORE_FOLDER [ROUNDS]     (the folder holds kelbor.db; ROUNDS default 5)
// Prints one line per measure: its name, then each round's milliseconds; then the peak memory.
// Any platform works: offscreen for the figures of the program alone, xcb under Xvfb to include
// the window system's share of each repaint.
#include "data/services/clock.h"
#include "data/services/settings.h"
#include "data/store/connection.h"
#include "data/store/dataset.h"
#include "ui/app_context.h"
#include "ui/dialog_messages.h"
#include "ui/register_window.h"
#include "ui/registers/project_register.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

#include <cstdio>
#include <functional>

using namespace vajh;

namespace {

// Counts the paints of the grid's rows.
class PaintCounter : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

class Register
{
public:
    explicit Register(AppContext &context) : m_window(context)
    {
        m_grid = m_window.findChild<QAbstractItemView *>(RegisterWindow::Widgets::kGrid);
        m_grid->viewport()->installEventFilter(&m_counter);
    }

    // Milliseconds from `act` until the grid has been painted after it.
    double timed(const std::function<void()> &act)
    {
        settle();
        const int before = m_counter.paints;
        QElapsedTimer timer;
        timer.start();
        act();
        while (m_counter.paints == before && timer.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        return double(timer.nsecsElapsed()) / 1e6;
    }

    void open() { m_window.showModal(); }
    void close() { m_window.hide(); settle(); }
    void key(Qt::Key key) { QTest::keyClick(&m_window, key); }
    // Persian characters go one by one (keyClicks asserts on them).
    void type(QLineEdit *box, QChar ch)
    {
        QTest::sendKeyEvent(QTest::Press, box, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, box, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
    QLineEdit *titleBox() { return m_window.findChild<QLineEdit *>(RegisterWindow::Widgets::kTitleFilter); }
    void sortByTitle() { m_window.findChild<QMenu *>(RegisterWindow::Widgets::kSortMenu)->actions().last()->trigger(); }
    int rows() { return m_window.findChild<Dataset *>(RegisterWindow::Widgets::kRecords)->recordCount(); }

private:
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    ProjectRegister m_window;
    QAbstractItemView *m_grid = nullptr;
    PaintCounter m_counter;
};

void print(const char *name, const QList<double> &figures)
{
    std::printf("%-22s", name);
    for (double figure : figures)
        std::printf(" %9.2f", figure);
    std::printf("\n");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: gui_latency STORE_FOLDER [ROUNDS]\n");
        return 2;
    }
    const int rounds = args.size() > 2 ? args.at(2).toInt() : 5;
    Connection::setStorePath(QDir(args.at(1)).filePath(QString::fromLatin1(Connection::kDefaultStore)));
    QTemporaryDir settingsFolder;
    Settings settings(settingsFolder.filePath(QStringLiteral("vajh.ini")));
    DialogMessages messages;
    Clock clock;
    AppContext context(settings, messages, clock);
    context.setQuitHandler([] {});
    Register window(context);

    QList<double> opens, f9s, firstKeys, nextKeys, thirdKeys, sorts;
    for (int round = 0; round < rounds; ++round) {
        opens.append(window.timed([&] { window.open(); }));
        f9s.append(window.timed([&] { window.key(Qt::Key_F9); }));
        QLineEdit *box = window.titleBox();
        const QString typed = QStringLiteral("شهر");
        firstKeys.append(window.timed([&] { window.type(box, typed.at(0)); }));
        nextKeys.append(window.timed([&] { window.type(box, typed.at(1)); }));
        thirdKeys.append(window.timed([&] { window.type(box, typed.at(2)); }));
        box->clear(); // the next round types into an empty box again
        window.key(Qt::Key_Escape); // the filter panel goes
        sorts.append(window.timed([&] { window.sortByTitle(); }));
        window.close();
    }
    std::printf("rows %d, platform %s; milliseconds per round (the first open is the run's first)\n", window.rows(),
                qPrintable(QGuiApplication::platformName()));
    print("open", opens);
    print("F9 filter panel", f9s);
    print("first keystroke", firstKeys);
    print("second keystroke", nextKeys);
    print("third keystroke", thirdKeys);
    print("sort by title", sorts);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory %ld KiB\n", usage.ru_maxrss);
    return 0;
}
