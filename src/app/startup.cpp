#include "app/startup.h"

#include "app/single_instance.h"
#include "backup/store_at_start.h"
#include "backup/store_backup.h"
#include "data/services/clerk_text.h"
#include "data/services/clock.h"
#include "data/services/data_error.h"
#include "data/services/logged_messages.h"
#include "data/services/settings.h"
#include "data/services/support_log.h"
#include "data/store/connection.h"
#include "data/store/dataset.h"
#include "data/store/store_schema.h"
#include "requests/fund_request_tables.h"
#include "ui/absorption/absorption_register.h"
#include "ui/absorption/absorption_report_options.h"
#include "ui/app_context.h"
#include "ui/dialog_messages.h"
#include "ui/qt_translation.h"
#include "ui/registers/credit_source_register.h"
#include "ui/registers/distinct_project_picker.h"
#include "ui/registers/fixed_information.h"
#include "ui/registers/project_picker.h"
#include "ui/registers/project_register.h"
#include "ui/registers/source_picker.h"
#include "ui/requests/fund_request_editor.h"
#include "ui/requests/request_list.h"
#include "ui/start/legacy_import_offer.h"
#include "ui/start/main_menu.h"
#include "ui/start/start_window.h"
#include "ui/wait_dialog.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <QSysInfo>
#ifdef Q_OS_WIN
#include <QFont>
#endif

#include <functional>
#include <memory>
#include <optional>

namespace vajh::Startup {
namespace {

// When a window is made: at start, before the start window shows, or when first asked for. The
// request editor is made when first asked for, but its tables open at start in its place.
enum class Made { AtStart, OnFirstUse, TablesAtStart };

struct WindowEntry
{
    QLatin1StringView name;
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
        {StartWindow::kObjectName, AtStart, [](AppContext &c) -> QWidget * { return new StartWindow(c); }},
        {MainMenu::kObjectName, OnFirstUse, [](AppContext &c) -> QWidget * { return new MainMenu(c); }},
        {CreditSourceRegister::kObjectName, OnFirstUse, [](AppContext &c) -> QWidget * { return new CreditSourceRegister(c); }},
        {WaitDialog::kObjectName, OnFirstUse, [](AppContext &) -> QWidget * { return new WaitDialog; }},
        {ProjectRegister::kObjectName, OnFirstUse, [](AppContext &c) -> QWidget * { return new ProjectRegister(c); }},
        {SourcePicker::kObjectName, OnFirstUse, [](AppContext &c) -> QWidget * { return new SourcePicker(c); }},
        {AbsorptionRegister::kObjectName, OnFirstUse, [](AppContext &c) -> QWidget * { return new AbsorptionRegister(c); }},
        {FundRequestEditor::kObjectName, TablesAtStart, [](AppContext &c) -> QWidget * { return new FundRequestEditor(c); }},
        {ProjectPicker::kObjectName, OnFirstUse, [](AppContext &c) -> QWidget * { return new ProjectPicker(c); }},
        {AbsorptionReportOptions::kObjectName, OnFirstUse, [](AppContext &c) -> QWidget * { return new AbsorptionReportOptions(c); }},
        {RequestList::kObjectName, OnFirstUse, [](AppContext &c) -> QWidget * { return new RequestList(c); }},
        {DistinctProjectPicker::kObjectName, OnFirstUse, [](AppContext &c) -> QWidget * { return new DistinctProjectPicker(c); }},
        {FixedInformationWindow::kObjectName, OnFirstUse, [](AppContext &c) -> QWidget * { return new FixedInformationWindow(c); }},
    };
    return table;
}

// The newest copy in the store's backup folder, or nothing.
QString newestBackup(const QString &folder)
{
    const QFileInfoList copies =
        QDir(folder).entryInfoList({QStringLiteral("kelbor-*.db")}, QDir::Files, QDir::Time);
    return copies.isEmpty() ? QString() : copies.constFirst().absoluteFilePath();
}

} // namespace

QString storeFailureText(const DataError &error)
{
    if (Connection::config().isServer())
        return error.message();
    const QString store = QFileInfo(Connection::storePath()).absoluteFilePath();
    const QString folder = StoreBackup::folderFor(store);
    return ClerkText::storeUnusable(store, folder, newestBackup(folder), error.engineText());
}

void setUpApplication(QApplication &app)
{
    // No display name: the window system would append it to every window's title, and each window
    // shows exactly its own (the program's title goes on message boxes, see applicationTitle()).
    app.setApplicationName(QStringLiteral("vajh"));
    app.setLayoutDirection(Qt::RightToLeft);
    // The program ends when its main menu or start window says so, not when a window happens to be
    // the last one visible (the start window stays hidden behind the menu).
    app.setQuitOnLastWindowClosed(false);
    QtTranslation::install(app);
#ifdef Q_OS_WIN
    // The grids' face is rarely installed on a Windows desk: where it is missing, the faces every
    // Persian desk has stand in (a name only; no font is loaded here).
    QFont::insertSubstitutions(QStringLiteral("B Yekan"),
                               {QStringLiteral("Tahoma"), QStringLiteral("Segoe UI"), QStringLiteral("Arial")});
#endif
}

QStringList windowOrder()
{
    QStringList names;
    for (const WindowEntry &entry : windowTable())
        names.append(entry.name);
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
                          + (Connection::config().isServer() ? Connection::storeDescription() : QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath())));
        }
        return true;
    } catch (const DataError &error) {
        messages.error(storeFailureText(error));
        return false;
    }
}

void createWindows(AppContext &context)
{
    for (const WindowEntry &entry : windowTable())
        context.registerWindow(entry.name, entry.create);
    try {
        for (const WindowEntry &entry : windowTable()) {
            if (entry.made == Made::AtStart)
                context.window(entry.name);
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

    // Held for the whole run: the next copy asks this one to come to the front instead of starting.
    const std::unique_ptr<SingleInstance> guard = SingleInstance::forStore(Connection::storePath());
    if (!guard->tryStart()) {
        SupportLog::write(
            QStringLiteral("another copy of the program runs on this store: it was asked to come to the front"));
        return 0;
    }

    try {
        Connection::configureFromSettingsBesideStore();
    } catch (const DataError &error) {
        messages.error(error.message());
        return 1;
    }
    // The store file is marked in use before anything opens it; a server store has no such mark.
    const bool fileStore = !Connection::config().isServer();
    std::optional<StoreAtStart> storeAtStart;
    if (fileStore) {
        // The old database file is moved into a store file; a server store is filled with copy-store.
        const bool movingIn = LegacyImportOffer::isOffered(Connection::storePath());
        try {
            storeAtStart.emplace(Connection::storePath(), movingIn ? StoreInUse::Use::Replacing : StoreInUse::Use::Working);
        } catch (const DataError &error) {
            messages.error(error.message());
            return 1;
        }
        if (movingIn && !LegacyImportOffer::run(Connection::storePath(), messages, Clock::system().now())) {
            return 1;
        }
        storeAtStart->settle();
    }
    if (!prepareStore(messages)) {
        return 1;
    }
    Settings settings(Settings::pathBesideStore(Connection::storePath()));
    AppContext context(settings, messages, Clock::system());
    try {
        createWindows(context);
    } catch (const DataError &error) {
        messages.error(storeFailureText(error));
        return 1;
    }

    auto *start = context.startWindow();
    QObject::connect(guard.get(), &SingleInstance::raiseRequested, start, &StartWindow::bringToFront);
    if (fileStore) {
        const QString store = QFileInfo(Connection::storePath()).absoluteFilePath();
        SupportLog::write(QStringLiteral("store opened: ") + QDir::toNativeSeparators(store)
                          + (Connection::canWrite(store) ? QString() : QStringLiteral(" (read only)")));
    } else {
        SupportLog::write(QStringLiteral("store opened: ") + Connection::storeDescription());
    }
    start->show();
    // The daily copy of the store file, once the first window is up (naming it reads the calendar,
    // which a start does not otherwise need before then), on a thread and connection of its own so
    // the window answers meanwhile. A server's backups are the agency's (pg_dump).
    if (fileStore)
        QTimer::singleShot(0, start, [&] { storeAtStart->startBackUpToday(Clock::system(), messages); });
    const int code = app.exec();
    if (storeAtStart)
        storeAtStart->waitForBackUp(); // a warning it left is not shown once the program ends
    context.deleteWindows();
    Connection::reset(); // closed while the store's mark is still held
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
