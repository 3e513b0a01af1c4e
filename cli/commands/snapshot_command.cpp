#include "snapshot_command.h"

#include "ui/app_context.h"
#include "ui/dialog_messages.h"
#include "ui/folder_chooser.h"
#include "ui/transfer/export_panel.h"
#include "ui/pictured_window.h"
#include "ui/start/start_window.h"
#include "app/startup.h"
#include "argument_checks.h"
#include "data/clock.h"
#include "data/columns.h"
#include "data/connection.h"
#include "data/messages.h"
#include "data/persian_date.h"
#include "data/settings.h"
#include "data/store_schema.h"
#include "ui/registers/project_picker.h"
#include "ui/requests/fund_request_editor.h"
#include "reports/report_documents.h"

#include "data/whole_file.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QDeadlineTimer>
#include <QDir>
#include <QMessageBox>
#include <QSqlQuery>
#include <QWidget>

namespace vajh::cli {

SnapshotCommand::SnapshotCommand()
    : Command(QStringLiteral("snapshot"),
              QStringLiteral("draw every window (all are made, also those the program makes on first use), offscreen, into DIR/<objectName>.png (and <objectName>-export.png "
                             "with an export panel shown); showing the credit source register refills list_manb, and showing "
                             "the request editor deletes the fiscal year's zero-amount request lines, as in the program; the "
                             "editor is drawn with the year's highest request loaded; then the delete confirmation box and the "
                             "export panels' folder chooser (QuestionBox.png, FolderChooser.png), and the editor's blank page after F5 "
                             "(TForm8-new.png); the start window shows On Line unless --internet-check is given"),
              QStringLiteral("snapshot needs one folder"))
{
    addArgument(QStringLiteral("DIR"), QStringLiteral("the folder the pictures are written to (made when missing)"));
    addOption(QStringLiteral("code"), QStringLiteral("CODE"), QStringLiteral("the agency code the windows show"));
    addFlag(QStringLiteral("internet-check"),
            QStringLiteral("the start window runs its internet check as the program does, on the addresses of the "
                           "folder's vajh.ini (internet/addresses), instead of showing On Line"));
}

int SnapshotCommand::run(const QCommandLineParser &arguments, QTextStream &out, QTextStream &err)
{
    const QString code = arguments.value(QStringLiteral("code"));
    if (arguments.isSet(QStringLiteral("code")) && !acceptAgencyCode(code, err))
        return 2;
    const QDir dir(arguments.positionalArguments().constFirst());
    if (!QDir().mkpath(dir.absolutePath())) {
        err << "cannot create " << dir.absolutePath() << "\n";
        return 1;
    }
    Startup::setUpApplication(*qApp);
    StoreSchema::createIfMissing(Connection::storePath(), PersianDate::currentYear() + 1);
    Settings settings(Settings::pathBesideStore(Connection::storePath()));
    ScriptedMessages messages;
    AppContext context(settings, messages, Clock::system());
    context.setQuitHandler([] {});
    // Signed in as the code given; the request editor and list show the fiscal year of the fixed
    // information, or the current one when it holds none.
    SignIn signIn = code.isEmpty() ? SignIn{.fiscalYear = ReportDocuments::storeFiscalYear()} : SignIn::of(code);
    if (signIn.fiscalYear <= 0)
        signIn.fiscalYear = PersianDate::currentYear();
    context.signIn(signIn);
    Startup::createWindows(context);
    // The picture shows the online state without asking the network, unless the check is wanted.
    if (!arguments.isSet(QStringLiteral("internet-check")))
        context.startWindow()->setProbeChecker({[] { return InternetProbe::SystemState::Online; }, nullptr});
    context.createAllWindows(); // every window is drawn, also those the program makes on first use
    // The project picker lists the projects of one source, as the project register's F1 opens it.
    if (auto *projects = context.projectPicker()) {
        QSqlQuery first(Connection::database());
        if (first.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3 LIMIT 1")
                           .arg(ProjectTable::kSourceTitle, ProjectTable::kName, kRowKey))
            && first.next())
            projects->setSourceTitle(first.value(0).toString());
    }

    for (QWidget *window : context.windows()) {
        auto *pictured = dynamic_cast<PicturedWindow *>(window);
        if (pictured)
            pictured->prepareSnapshot();
        AppContext::showModal(window);
        settle(window);
        const QString file = dir.filePath(window->objectName() + QStringLiteral(".png"));
        if (!savePicture(window, file, err))
            return 1;
        out << file << "\n";
        // A window with an export panel is drawn once more with the panel shown.
        if (pictured && pictured->hasExportPanel()) {
            pictured->showExportPanel();
            settle(window);
            const QString panelFile = dir.filePath(window->objectName() + QStringLiteral("-export.png"));
            if (!savePicture(window, panelFile, err))
                return 1;
            out << panelFile << "\n";
        }
        if (!saveAfterPress(window, dir, out, err))
            return 1;
        window->hide();
    }
    if (!saveSharedDialogs(dir, out, err))
        return 1;
    for (const Messages::Shown &shown : messages.shown)
        err << shown.text << "\n";
    return 0;
}

bool SnapshotCommand::saveSharedDialogs(const QDir &dir, QTextStream &out, QTextStream &err)
{
    // The delete confirmation every register asks, with Qt's own buttons, and the export panels'
    // folder chooser on the working folder, as the clerk sees them.
    const auto question = DialogMessages::questionBox(QStringLiteral("آيا رکورد فعلي حذف شود ؟"));
    question->setObjectName(QStringLiteral("QuestionBox"));
    FolderChooser chooser(ExportPanel::request().chooserTitle, ExportPanel::kChooserPrompt, QDir::currentPath());
    for (QWidget *dialog : {static_cast<QWidget *>(question.get()), static_cast<QWidget *>(&chooser)}) {
        dialog->show();
        // The chooser lists the folder on a thread of its own.
        const QDeadlineTimer listed(1000);
        while (!listed.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        const QString file = dir.filePath(dialog->objectName() + QStringLiteral(".png"));
        if (!savePicture(dialog, file, err))
            return false;
        out << file << "\n";
        dialog->hide();
    }
    return true;
}

bool SnapshotCommand::saveAfterPress(QWidget *window, const QDir &dir, QTextStream &out, QTextStream &err)
{
    // Windows whose next state the guide shows too: the button pressed and the picture's suffix.
    struct Press
    {
        QLatin1StringView window;
        QLatin1StringView button;
        const char *suffix;
    };
    static constexpr Press presses[] = {
        {FundRequestEditor::kObjectName, FundRequestEditor::Widgets::kNew, "-new"}, // the page F5 leaves
    };
    for (const Press &press : presses) {
        if (window->objectName() != press.window)
            continue;
        auto *button = window->findChild<QAbstractButton *>(press.button);
        if (!button) {
            err << "no button " << press.button << " in " << press.window << "\n";
            return false;
        }
        button->click();
        settle(window);
        const QString file = dir.filePath(window->objectName() + QLatin1String(press.suffix) + QStringLiteral(".png"));
        if (!savePicture(window, file, err))
            return false;
        out << file << "\n";
    }
    return true;
}

bool SnapshotCommand::savePicture(QWidget *window, const QString &file, QTextStream &err)
{
    // The image writer does not report a file cut short by a full disk: the picture is made in
    // memory and written whole or not at all.
    QBuffer picture;
    picture.open(QIODevice::WriteOnly);
    QString reason = QStringLiteral("تصویر ساخته نشد.");
    if (window->grab().save(&picture, "PNG") && WholeFile::write(file, picture.data(), &reason))
        return true;
    err << "cannot write " << file << ": " << reason << "\n";
    return false;
}

void SnapshotCommand::settle(QWidget *window)
{
    const auto *start = qobject_cast<StartWindow *>(window);
    const QDeadlineTimer deadline(3000);
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    } while (start && start->probe() && !start->probe()->hasResult() && !deadline.hasExpired());
}

} // namespace vajh::cli
