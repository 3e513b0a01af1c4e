/*
 * Answers --version and --help before the application starts, and while a NoDisplayGuard lives,
 * routes Qt's messages through holdStartMessages. Messages are held in a list; a fatal one ends
 * the process at once with one line on standard error. When the guard goes, the previous handler
 * is restored and the held messages are replayed through it in their order.
 */
#include "app/command_line.h"

#include <QByteArray>
#include <QList>
#include <QMessageLogContext>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vajh::CommandLine {
namespace {

constexpr const char *kHelp =
    "Usage: vajh [--help] [--version]\n"
    "The clerk's program for requests for money from the provincial treasury: credit sources,\n"
    "projects, fixed information, fund requests, the request letter, the absorption report and the\n"
    "transfer files, in Persian, right to left.\n"
    "\n"
    "It works in the folder it is started in: kelbor.db there is the agency's store (made when\n"
    "missing), vajh.ini its settings, vajh.log the support log, backups/ the daily copies. A desktop\n"
    "menu entry starts it in ~/vajh. vajh-tool works on the same store from the command line.\n"
    "\n"
    "Options:\n"
    "  --help     print this help and end\n"
    "  --version  print the program's version and end\n"
    "\n"
    "Environment:\n"
    "  VAJH_NOW   a fixed date and time (2026-12-12T14:35:07) the program takes for now\n"
    "  DISPLAY    the display the windows open on; without one the program says so and ends\n";

struct Held
{
    QtMsgType type;
    QByteArray category;
    QString text;
};

QtMessageHandler g_previous = nullptr;
QList<Held> *g_held = nullptr;

// The line said when no window system can be reached: the reason of Qt's last warning about its
// platform when there is one, the first line of its abort otherwise.
void sayNoDisplay(const QString &fatal)
{
    // Example: for a two-line fatal text the first line is the reason, unless a qt.qpa message was
    // held, in which case the last such message wins.
    QString reason = fatal.section(QLatin1Char('\n'), 0, 0);
    for (const Held &held : std::as_const(*g_held))
        if (held.category.startsWith("qt.qpa"))
            reason = held.text;
    std::fprintf(stderr,
                 "vajh: no display to open the program's windows on (%s); start it in a desktop session, "
                 "or set DISPLAY\n",
                 reason.simplified().toLocal8Bit().constData());
    std::fflush(stderr);
    // _Exit ends the process at once, before Qt's own abort and without exit handlers; standard
    // error is flushed first because _Exit need not flush it.
    std::_Exit(1);
}

void holdStartMessages(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtFatalMsg)
        sayNoDisplay(text);
    // A missing category is held as empty and given back as null on replay.
    g_held->append({type, QByteArray(context.category ? context.category : ""), text});
}

} // namespace

std::optional<int> answer(int argc, char *argv[])
{
    // The first of --version, --help or -h among the arguments decides; any other argument is
    // ignored, and the start goes on.
    for (int index = 1; index < argc; ++index) {
        if (std::strcmp(argv[index], "--version") == 0) {
            std::printf("vajh %s\n", VAJH_VERSION);
            return 0;
        }
        if (std::strcmp(argv[index], "--help") == 0 || std::strcmp(argv[index], "-h") == 0) {
            std::fputs(kHelp, stdout);
            return 0;
        }
    }
    return std::nullopt;
}

NoDisplayGuard::NoDisplayGuard()
{
    g_held = new QList<Held>;
    g_previous = qInstallMessageHandler(holdStartMessages);
}

NoDisplayGuard::~NoDisplayGuard()
{
    qInstallMessageHandler(g_previous);
    for (const Held &held : std::as_const(*g_held)) {
        const QMessageLogContext context(nullptr, 0, nullptr,
                                         held.category.isEmpty() ? nullptr : held.category.constData());
        qt_message_output(held.type, context, held.text);
    }
    delete g_held;
    g_held = nullptr;
}

} // namespace vajh::CommandLine
