#pragma once

#include "ui/sign_in.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

namespace vajh {

class AbsorptionRegister;
class AbsorptionReportOptions;
class CreditSourceRegister;
class DistinctProjectPicker;
class FixedInformationWindow;
class FundRequestEditor;
class FundRequestTables;
class MainMenu;
class ProjectPicker;
class ProjectRegister;
class RequestList;
class SourcePicker;
class StartWindow;
class Clock;
class Messages;
class Settings;
class WaitDialog;
class ReportPreview;
struct ReportData;

// What the windows share for the whole run: the sign-in (agency code, header text, fiscal year),
// the main menu's date text, the settings, messages and clock, and the one instance of every window. Windows get it in their constructor; tests build one over a
// temporary store with scripted messages and a fixed clock.
class AppContext
{
public:
    AppContext(Settings &settings, Messages &messages, Clock &clock);
    ~AppContext();
    AppContext(const AppContext &) = delete;
    AppContext &operator=(const AppContext &) = delete;

    Settings &settings() const { return m_settings; }
    Messages &messages() const { return m_messages; }
    Clock &clock() const { return m_clock; }

    // Who works in this run; empty until the clerk signs in.
    const SignIn &signedIn() const { return m_signIn; }
    void signIn(SignIn signIn) { m_signIn = std::move(signIn); }
    // The main menu's date label: today's long Persian date, printed on the reports.
    QString dateText() const { return m_dateText; }
    void setDateText(const QString &text) { m_dateText = text; }

    // The single window instances, each under its class name (objectName). A registered window is
    // made by its factory the first time it is asked for, and only once; a window added ready-made
    // is kept as it is. A name neither registered nor added gives null, so a test's context holds
    // exactly the windows its test registers or adds.
    using WindowFactory = std::function<QWidget *(AppContext &)>;
    void registerWindow(const QString &name, WindowFactory create);
    void addWindow(QWidget *window);
    // Makes a registered window on first use (null while a factory for the same name is still running).
    QWidget *window(const QString &name) const;
    template <class T>
    T *window(const QString &name) const { return qobject_cast<T *>(window(name)); }
    // The windows made so far, in the order they were registered or added.
    QList<QWidget *> windows() const;
    // Makes every registered window not made yet, in registration order.
    void createAllWindows();
    // The windows of the run, each by its role; null when it is neither registered nor added.
    StartWindow *startWindow() const;
    MainMenu *mainMenu() const;
    CreditSourceRegister *creditSourceRegister() const;
    ProjectRegister *projectRegister() const;
    SourcePicker *sourcePicker() const;
    AbsorptionRegister *absorptionRegister() const;
    FundRequestEditor *fundRequestEditor() const;
    ProjectPicker *projectPicker() const;
    AbsorptionReportOptions *absorptionReportOptions() const;
    RequestList *requestList() const;
    DistinctProjectPicker *distinctProjectPicker() const;
    FixedInformationWindow *fixedInformationWindow() const;
    // Deletes the windows made, last registered first, and forgets the factories: nothing is made
    // after the run's windows are gone.
    void deleteWindows();

    // The request editor's datasets, opened at start before any window shows; the editor takes them
    // when it is built. Null once taken, and in a context that was given none.
    void setFundRequestTables(std::unique_ptr<FundRequestTables> tables);
    std::unique_ptr<FundRequestTables> takeFundRequestTables();

    // Shows a window of the run modally without a nested event loop; a ModalWindow runs its own
    // show steps first.
    static void showModal(QWidget *window);

    // The wait dialog TForm4: the registered instance, or one the context makes when none is registered.
    WaitDialog *waitDialog();

    // Ends the program (the main menu closed, exit pressed). Tests replace it.
    void quit() const;
    void setQuitHandler(std::function<void()> handler) { m_quit = std::move(handler); }

    // Shows a document's report in the modal preview over `parent`, keeping a copy of it in the
    // documents folder beside the store under a name of its own (the letter's carries the request
    // number; 0 for none), made at the clock's present. Tests replace the modal run with a look at
    // the built preview; an empty handler restores it.
    void showReport(const QString &document, const ReportData &data, int requestNumber, QWidget *parent) const;
    void setPreviewHandler(std::function<void(ReportPreview &)> handler) { m_previewHandler = std::move(handler); }

private:
    Settings &m_settings;
    Messages &m_messages;
    Clock &m_clock;
    SignIn m_signIn;
    QString m_dateText;
    // One slot per window role, in registration order; `made` keeps a window from being made twice
    // (also after it was deleted elsewhere). Mutable: asking for a window may make it.
    struct WindowSlot
    {
        QString name;
        WindowFactory create;
        QPointer<QWidget> window;
        bool made = false;
    };
    mutable QList<WindowSlot> m_windowSlots;
    QPointer<WaitDialog> m_ownWaitDialog;
    std::unique_ptr<FundRequestTables> m_fundRequestTables;
    std::function<void()> m_quit;
    std::function<void(ReportPreview &)> m_previewHandler;
};

} // namespace vajh
