/*
 * Holds the run's shared services and a list of named window slots, each made lazily by its
 * factory on first request or handed in ready-made. The role accessors look a slot up by the
 * class's object name and cast it. window() marks a slot made before running its factory, so a
 * request from inside that factory gets null and no window is made twice. deleteWindows clears
 * every factory and then deletes windows from the last slot back; the destructor runs it before
 * deleting the wait dialog the context made for itself.
 */
#include "ui/app_context.h"

#include "data/services/clock.h"
#include "reports/report_documents.h"
#include "requests/fund_request_tables.h"
#include "ui/absorption/absorption_register.h"
#include "ui/absorption/absorption_report_options.h"
#include "ui/modal_window.h"
#include "ui/registers/credit_source_register.h"
#include "ui/registers/distinct_project_picker.h"
#include "ui/registers/fixed_information.h"
#include "ui/registers/project_picker.h"
#include "ui/registers/project_register.h"
#include "ui/registers/source_picker.h"
#include "ui/reports/report_preview.h"
#include "ui/requests/fund_request_editor.h"
#include "ui/requests/request_list.h"
#include "ui/start/main_menu.h"
#include "ui/start/start_window.h"
#include "ui/wait_dialog.h"

#include <QCoreApplication>

namespace vajh {

AppContext::AppContext(Settings &settings, Messages &messages, Clock &clock)
    : m_settings(settings), m_messages(messages), m_clock(clock),
      m_quit([] { QCoreApplication::exit(0); })
{
}

AppContext::~AppContext()
{
    deleteWindows();
    delete m_ownWaitDialog;
}

void AppContext::registerWindow(const QString &name, WindowFactory create)
{
    // Registering a name again replaces only its factory; a slot already made is not rebuilt by
    // the new one.
    for (WindowSlot &slot : m_windowSlots) {
        if (slot.name == name) {
            slot.create = std::move(create);
            return;
        }
    }
    m_windowSlots.append({name, std::move(create), nullptr, false});
}

void AppContext::addWindow(QWidget *window)
{
    for (WindowSlot &slot : m_windowSlots) {
        // An added window fills the first unmade slot of its objectName; otherwise it gets a new
        // made slot without a factory.
        if (slot.name == window->objectName() && !slot.made) {
            slot.window = window;
            slot.made = true;
            return;
        }
    }
    m_windowSlots.append({window->objectName(), nullptr, window, true});
}

QWidget *AppContext::window(const QString &name) const
{
    // An index is used because a factory may append slots and reallocate the list, which would
    // leave a reference dangling.
    for (qsizetype index = 0; index < m_windowSlots.size(); ++index) {
        WindowSlot &slot = m_windowSlots[index];
        if (slot.name != name)
            continue;
        // A made slot answers with its window while the QPointer still holds one; a slot without a
        // factory is never built here.
        if (slot.made || !slot.create) {
            if (slot.window)
                return slot.window;
            continue; // deleted elsewhere: not made again, though a window added later may stand in
        }
        // Marked first, so a window that asks for itself while being made gets null, not a second
        // copy; the slot is looked up again afterwards, since a factory may register or add windows.
        slot.made = true;
        // The factory is copied, so a registerWindow for the same name during the call does not
        // destroy the function being run.
        const WindowFactory create = slot.create;
        QWidget *made = nullptr;
        try {
            // The context itself is never const; only its accessors are, for the windows that read it.
            made = create(const_cast<AppContext &>(*this));
        } catch (...) {
            // A failed factory leaves the slot unmade, so the next request tries again; the
            // exception goes on to the caller.
            m_windowSlots[index].made = false;
            throw;
        }
        m_windowSlots[index].window = made;
        return made;
    }
    return nullptr;
}

QList<QWidget *> AppContext::windows() const
{
    QList<QWidget *> result;
    for (const WindowSlot &slot : std::as_const(m_windowSlots))
        if (slot.window)
            result.append(slot.window);
    return result;
}

void AppContext::createAllWindows()
{
    // By index, so slots a factory appends while running are visited too.
    for (qsizetype index = 0; index < m_windowSlots.size(); ++index)
        window(m_windowSlots.at(index).name);
}

StartWindow *AppContext::startWindow() const
{
    // qobject_cast gives null when the slot holds a window of another class.
    return window<StartWindow>(StartWindow::kObjectName);
}

MainMenu *AppContext::mainMenu() const
{
    return window<MainMenu>(MainMenu::kObjectName);
}

CreditSourceRegister *AppContext::creditSourceRegister() const
{
    return window<CreditSourceRegister>(CreditSourceRegister::kObjectName);
}

ProjectRegister *AppContext::projectRegister() const
{
    return window<ProjectRegister>(ProjectRegister::kObjectName);
}

SourcePicker *AppContext::sourcePicker() const
{
    return window<SourcePicker>(SourcePicker::kObjectName);
}

AbsorptionRegister *AppContext::absorptionRegister() const
{
    return window<AbsorptionRegister>(AbsorptionRegister::kObjectName);
}

FundRequestEditor *AppContext::fundRequestEditor() const
{
    return window<FundRequestEditor>(FundRequestEditor::kObjectName);
}

ProjectPicker *AppContext::projectPicker() const
{
    return window<ProjectPicker>(ProjectPicker::kObjectName);
}

AbsorptionReportOptions *AppContext::absorptionReportOptions() const
{
    return window<AbsorptionReportOptions>(AbsorptionReportOptions::kObjectName);
}

RequestList *AppContext::requestList() const
{
    return window<RequestList>(RequestList::kObjectName);
}

DistinctProjectPicker *AppContext::distinctProjectPicker() const
{
    return window<DistinctProjectPicker>(DistinctProjectPicker::kObjectName);
}

FixedInformationWindow *AppContext::fixedInformationWindow() const
{
    return window<FixedInformationWindow>(FixedInformationWindow::kObjectName);
}

void AppContext::deleteWindows()
{
    // Each slot is taken off the list before its window is deleted, so a destructor that asks for
    // a window no longer finds it; a window already deleted is a null QPointer, and deleting null
    // does nothing.
    for (WindowSlot &slot : m_windowSlots)
        slot.create = nullptr; // a window's destructor that asks for another must not make it
    while (!m_windowSlots.isEmpty())
        delete m_windowSlots.takeLast().window;
}

void AppContext::setFundRequestTables(std::unique_ptr<FundRequestTables> tables)
{
    m_fundRequestTables = std::move(tables);
}

std::unique_ptr<FundRequestTables> AppContext::takeFundRequestTables()
{
    // Moving out leaves the member null, so a second take returns null.
    return std::move(m_fundRequestTables);
}

void AppContext::showModal(QWidget *window)
{
    if (!window) // a test context registers only the windows it drives
        return;
    // A window that is not a ModalWindow is shown by the shared bringUpModal.
    if (auto *modal = dynamic_cast<ModalWindow *>(window))
        modal->showModal();
    else
        ModalWindow::bringUpModal(window);
}

WaitDialog *AppContext::waitDialog()
{
    // The registered instance wins; otherwise one is made and kept, and a new one is made only if
    // that was deleted.
    if (auto *registered = window<WaitDialog>(WaitDialog::kObjectName))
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

void AppContext::showReport(const QString &document, const ReportData &data, int requestNumber,
                            QWidget *parent) const
{
    // The copy's path is built from the document name, the request number and the clock's present
    // time.
    ReportPreview::runDocument(document, data, ReportDocuments::copyPath(document, requestNumber, m_clock.now()),
                               parent, m_previewHandler);
}

} // namespace vajh
