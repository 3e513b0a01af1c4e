#include "snapshot_command.h"

#include "app/startup.h"
#include "argument_checks.h"
#include "data/services/clock.h"
#include "data/services/messages.h"
#include "data/services/persian_date.h"
#include "data/services/settings.h"
#include "data/store/columns.h"
#include "data/store/connection.h"
#include "data/store/store_schema.h"
#include "reports/report_documents.h"
#include "ui/absorption/absorption_register.h"
#include "ui/app_context.h"
#include "ui/dialog_messages.h"
#include "ui/folder_chooser.h"
#include "ui/pictured_window.h"
#include "ui/registers/project_picker.h"
#include "ui/registers/project_register.h"
#include "ui/requests/fund_request_editor.h"
#include "ui/screen_fit.h"
#include "ui/start/start_window.h"
#include "ui/transfer/export_panel.h"

#include "data/services/whole_file.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPainter>
#include <QSqlQuery>
#include <QStyle>
#include <QTableView>
#include <QWidget>

namespace vajh::cli {

SnapshotCommand::SnapshotCommand()
    : Command(
        QStringLiteral("snapshot"),
        QStringLiteral(
            "draw every window (all are made, also those the program makes on first use) at its designed size, "
            "whatever the screen, offscreen, into "
            "DIR/<objectName>.png (and <objectName>-export.png "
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
    // The guide's pictures show the windows as designed, whatever screen they are drawn on.
    ScreenFit::setDrawAsDesigned(true);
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

namespace {

// The small controls the clerk's guide points at, numbered as the guide numbers them, by picture.
// "GRID:column" is the ellipsis button the grid draws in that column of its current row.
QStringList calloutTargets(const QString &picture)
{
    if (picture == FundRequestEditor::kObjectName)
        return {QString(FundRequestEditor::Widgets::kRequestList), QString(FundRequestEditor::Widgets::kSourcePicker),
                QString(FundRequestEditor::Widgets::kGrid) + QStringLiteral(":0")};
    if (picture == QString(FundRequestEditor::kObjectName) + QStringLiteral("-export"))
        return {ExportPanel::request().folderButton};
    if (picture == QString(AbsorptionRegister::kObjectName) + QStringLiteral("-export"))
        return {ExportPanel::absorption().folderButton};
    if (picture == ProjectRegister::kObjectName)
        return {QString(ProjectRegister::Widgets::kPickProject), QString(ProjectRegister::Widgets::kPickSource)};
    return {};
}

// Where a target lies in the window, or an empty rectangle when it is not shown.
QRect targetRect(QWidget *window, const QString &target)
{
    const QStringList parts = target.split(QLatin1Char(':'));
    if (parts.size() == 2) {
        auto *grid = window->findChild<QTableView *>(parts[0]);
        if (!grid || !grid->isVisible() || !grid->currentIndex().isValid())
            return {};
        const QRect cell = grid->visualRect(grid->model()->index(grid->currentIndex().row(), parts[1].toInt()));
        // As the grid's delegate draws it: on the cell's trailing side.
        const int width = qMin(20, cell.width() / 3);
        const QRect button =
            QStyle::visualRect(grid->layoutDirection(), cell,
                               QRect(cell.right() - width + 1, cell.top() + 1, width - 1, cell.height() - 2));
        return QRect(grid->viewport()->mapTo(window, button.topLeft()), button.size());
    }
    auto *widget = window->findChild<QWidget *>(target);
    if (!widget || !widget->isVisible())
        return {};
    return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
}

// A red ring round each target and a numbered disc beside it.
QImage withCallouts(QWidget *window, const QString &picture, const QImage &image)
{
    const QStringList targets = calloutTargets(picture);
    if (targets.isEmpty())
        return image;
    QImage marked = image.convertToFormat(QImage::Format_ARGB32);
    QPainter painter(&marked);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal scale = marked.width() / qreal(qMax(1, window->width()));
    painter.scale(scale, scale);
    QFont font = window->font();
    font.setBold(true);
    font.setPixelSize(13);
    painter.setFont(font);
    for (int i = 0; i < targets.size(); ++i) {
        const QRect rect = targetRect(window, targets[i]);
        if (rect.isEmpty())
            continue;
        painter.setPen(QPen(QColor(220, 0, 0), 2.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(rect.adjusted(-4, -4, 4, 4), 6, 6);
        // Beside the ring's top corner, kept inside the picture.
        QRect disc(rect.left() - 4 - 20, rect.top() - 4 - 14, 20, 20);
        disc.moveTo(qBound(0, disc.left(), window->width() - disc.width()),
                    qBound(0, disc.top(), window->height() - disc.height()));
        painter.setBrush(QColor(220, 0, 0));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(disc);
        painter.setPen(Qt::white);
        painter.drawText(disc, Qt::AlignCenter, QString::number(i + 1));
    }
    return marked;
}

} // namespace

bool SnapshotCommand::savePicture(QWidget *window, const QString &file, QTextStream &err)
{
    // The image writer does not report a file cut short by a full disk: the picture is made in
    // memory and written whole or not at all.
    QBuffer picture;
    picture.open(QIODevice::WriteOnly);
    QString reason = QStringLiteral("تصویر ساخته نشد.");
    // The picture's name says which callouts it carries (the export panel's picture its own).
    const QImage image = withCallouts(window, QFileInfo(file).completeBaseName(), window->grab().toImage());
    if (image.save(&picture, "PNG") && WholeFile::write(file, picture.data(), &reason))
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
