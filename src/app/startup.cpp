#include "app/startup.h"

#include "ui/absorption/absorption_register.h"
#include "ui/absorption/absorption_report_options.h"
#include "ui/app_context.h"
#include "ui/start/legacy_import_offer.h"
#include "ui/start/main_menu.h"
#include "app/single_instance.h"
#include "ui/start/start_window.h"
#include "backup/store_at_start.h"
#include "data/clock.h"
#include "data/connection.h"
#include "data/data_error.h"
#include "data/dataset.h"
#include "data/logged_messages.h"
#include "data/settings.h"
#include "data/store_schema.h"
#include "data/support_log.h"
#include "requests/fund_request_tables.h"
#include "ui/registers/credit_source_register.h"
#include "ui/registers/distinct_project_picker.h"
#include "ui/registers/fixed_information.h"
#include "ui/registers/project_picker.h"
#include "ui/registers/project_register.h"
#include "ui/registers/source_picker.h"
#include "ui/requests/fund_request_editor.h"
#include "ui/requests/request_list.h"
#include "ui/dialog_messages.h"
#include "ui/wait_dialog.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QSysInfo>

#include <functional>
#include <optional>

namespace vajh::Startup {
namespace {

// When a window is made: at start, before the start window shows, or when first asked for. The
// request editor is made when first asked for, but its tables open at start in its place.
enum class Made { AtStart, OnFirstUse, TablesAtStart };

struct WindowEntry
{
    const char *name;
    Made made;
    AppContext::WindowFactory create;
};

// The windows in their fixed order. Made at start is the start window, which is shown first; the
// request editor's tables open at start, the program's check that the store can serve them. The
// windows themselves cost start time and are made when the clerk first opens them.
const QList<WindowEntry> &windowTable()
{
    using enum Made;
    static const QList<WindowEntry> table = {
        {"TForm2", AtStart, [](AppContext &c) -> QWidget * { return new StartWindow(c); }},
        {"TForm1", OnFirstUse, [](AppContext &c) -> QWidget * { return new MainMenu(c); }},
        {"Tform3", OnFirstUse, [](AppContext &c) -> QWidget * { return new CreditSourceRegister(c); }},
        {"TForm4", OnFirstUse, [](AppContext &) -> QWidget * { return new WaitDialog; }},
        {"Tform6", OnFirstUse, [](AppContext &c) -> QWidget * { return new ProjectRegister(c); }},
        {"TForm5", OnFirstUse, [](AppContext &c) -> QWidget * { return new SourcePicker(c); }},
        {"TForm7", OnFirstUse, [](AppContext &c) -> QWidget * { return new AbsorptionRegister(c); }},
        {"TForm8", TablesAtStart, [](AppContext &c) -> QWidget * { return new FundRequestEditor(c); }},
        {"TForm9", OnFirstUse, [](AppContext &c) -> QWidget * { return new ProjectPicker(c); }},
        {"TForm10", OnFirstUse, [](AppContext &c) -> QWidget * { return new AbsorptionReportOptions(c); }},
        {"TForm11", OnFirstUse, [](AppContext &c) -> QWidget * { return new RequestList(c); }},
        {"TForm13", OnFirstUse, [](AppContext &c) -> QWidget * { return new DistinctProjectPicker(c); }},
        {"TForm14", OnFirstUse, [](AppContext &c) -> QWidget * { return new FixedInformationWindow(c); }},
    };
    return table;
}

} // namespace

void setUpApplication(QApplication &app)
{
    // No display name: the window system would append it to every window's title, and each window
    // shows exactly its own (the program's title goes on message boxes, see applicationTitle()).
    app.setApplicationName(QStringLiteral("vajh"));
    app.setLayoutDirection(Qt::RightToLeft);
    // The program ends when its main menu or start window says so, not when a window happens to be
    // the last one visible (the start window stays hidden behind the menu).
    app.setQuitOnLastWindowClosed(false);
}

QStringList windowOrder()
{
    QStringList names;
    for (const WindowEntry &entry : windowTable())
        names.append(QLatin1String(entry.name));
    return names;
}

bool checkClock(Messages &messages)
{
    const QString problem = Clock::environmentProblem();
    if (!problem.isEmpty())
        messages.error(problem);
    return problem.isEmpty();
}

bool prepareStore(Messages &messages)
{
    try {
        const QString path = Connection::storePath();
        if (StoreSchema::prepareStore(path) != StoreSchema::StoreOutcome::Existing) {
            // Said once, with the whole path, so a start from the wrong folder is noticed and not
            // taken for lost data.
            messages.info(QStringLiteral("فایل اطلاعات برنامه در این پوشه نبود و فایل تازه‌ای ساخته شد:")
                          + QLatin1Char('\n')
                          + (Connection::config().isServer() ? Connection::storeDescription() : QFileInfo(path).absoluteFilePath()));
        }
        return true;
    } catch (const DataError &error) {
        messages.error(error.message());
        return false;
    }
}

void createWindows(AppContext &context)
{
    for (const WindowEntry &entry : windowTable())
        context.registerWindow(QLatin1String(entry.name), entry.create);
    try {
        for (const WindowEntry &entry : windowTable()) {
            if (entry.made == Made::AtStart)
                context.window(QLatin1String(entry.name));
            else if (entry.made == Made::TablesAtStart)
                context.setFundRequestTables(std::make_unique<FundRequestTables>());
        }
    } catch (...) {
        context.deleteWindows();
        context.setFundRequestTables(nullptr);
        throw;
    }
}

namespace {

// The program from the clock check to its end, every message shown through `messages`.
int runWindows(QApplication &app, Messages &messages)
{
    if (!checkClock(messages))
        return 1;

    auto *guard = SingleInstance::forStore(Connection::storePath()).release();
    if (!guard->tryStart()) {
        SupportLog::write(
            QStringLiteral("another copy of the program runs on this store: it was asked to come to the front"));
        delete guard;
        return 0;
    }

    try {
        Connection::configureFromSettingsBesideStore();
    } catch (const DataError &error) {
        messages.error(error.message());
        delete guard;
        return 1;
    }
    // The old database file is moved into a store file; a server store is filled with copy-store.
    const bool fileStore = !Connection::config().isServer();
    if (fileStore && !LegacyImportOffer::run(Connection::storePath(), messages, Clock::system().now())) {
        delete guard;
        return 1;
    }
    if (!prepareStore(messages)) {
        delete guard;
        return 1;
    }
    // The daily copy is of the store file; a server's backups are the agency's (pg_dump).
    std::optional<StoreAtStart> storeAtStart;
    if (fileStore)
        storeAtStart.emplace(Connection::storePath(), Clock::system(), messages);
    Settings settings(Settings::pathBesideStore(Connection::storePath()));
    AppContext context(settings, messages, Clock::system());
    try {
        createWindows(context);
    } catch (const DataError &error) {
        messages.error(error.message());
        delete guard;
        return 1;
    }

    auto *start = context.startWindow();
    guard->setParent(start); // the start window keeps the guard for the whole run
    QObject::connect(guard, &SingleInstance::raiseRequested, start, &StartWindow::bringToFront);
    if (fileStore) {
        const QString store = QFileInfo(Connection::storePath()).absoluteFilePath();
        SupportLog::write(QStringLiteral("store opened: ") + QDir::toNativeSeparators(store)
                          + (Connection::canWrite(store) ? QString() : QStringLiteral(" (read only)")));
    } else {
        SupportLog::write(QStringLiteral("store opened: ") + Connection::storeDescription());
    }
    start->show();
    const int code = app.exec();
    context.deleteWindows();
    return code;
}

// The support log beside the store, with the run's first entry: the program's version, its
// folder, Qt's version, the system and the window system.
void startSupportLog()
{
    SupportLog::start(QFileInfo(Connection::storePath()).absolutePath(), Clock::system());
    SupportLog::write(QStringLiteral("vajh %1 started in %2 (Qt %3, %4, %5)")
                          .arg(QLatin1String(VAJH_VERSION), QDir::toNativeSeparators(QDir::currentPath()),
                               QLatin1String(qVersion()), QSysInfo::prettyProductName(),
                               QGuiApplication::platformName()));
}

} // namespace

int run(QApplication &app)
{
    setUpApplication(app);
    startSupportLog();
    DialogMessages dialogs;
    LoggedMessages messages(dialogs);
    const int code = runWindows(app, messages);
    SupportLog::write(QStringLiteral("vajh ended (exit code %1)").arg(code));
    SupportLog::stop();
    return code;
}

} // namespace vajh::Startup
