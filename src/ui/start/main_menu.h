#pragma once

#include "ui/modal_window.h"

#include <QWidget>

#include <array>

class QFrame;
class QLabel;
class QPushButton;
class QTimer;
class QToolButton;

namespace vajh {

class AppContext;
class HoverColouring;

// The main menu, shown modally over the hidden start window; every other window and the
// two sibling programs are reached from it, and closing it ends the program.
class MainMenu : public QWidget, public ModalWindow
{
    Q_OBJECT
public:
    // The six picture buttons, in the order of the two rows (right to left).
    enum Entry { FixedInfo, Sources, Projects, Absorption, Request, Send, EntryCount };

    static constexpr QLatin1StringView kObjectName{"TForm1"};
    // The objectNames of its widgets; the picture buttons and the bars under them by Entry.
    struct Widgets
    {
        static constexpr QLatin1StringView kBanner{"Image1"};
        static constexpr QLatin1StringView kVersion{"VersionLabel"};
        static constexpr QLatin1StringView kHeader{"HeaderLabel"};
        static constexpr QLatin1StringView kMenuPanel{"MenuPanel"};
        static constexpr QLatin1StringView kEntryButtons[EntryCount] = {
            QLatin1StringView("FixedInfoButton"), QLatin1StringView("SourcesButton"), QLatin1StringView("ProjectsButton"),
            QLatin1StringView("AbsorptionButton"), QLatin1StringView("RequestButton"), QLatin1StringView("SendButton")};
        static constexpr QLatin1StringView kEntryBars[EntryCount] = {
            QLatin1StringView("FixedInfoBar"), QLatin1StringView("SourcesBar"), QLatin1StringView("ProjectsBar"),
            QLatin1StringView("AbsorptionBar"), QLatin1StringView("RequestBar"), QLatin1StringView("SendBar")};
        static constexpr QLatin1StringView kBottomStrip{"BottomStrip"};
        static constexpr QLatin1StringView kDate{"DateLabel"};
        static constexpr QLatin1StringView kUpdate{"UpdateButton"};
        static constexpr QLatin1StringView kClock{"ClockLabel"};
        static constexpr QLatin1StringView kClockTimer{"Timer1"};
    };

    explicit MainMenu(AppContext &context, QWidget *parent = nullptr);
    ~MainMenu() override;

    // The fiscal-year gate, then the fund request editor opened on the fixed information's year.
    void openFundRequestEditor();
    void startSender();
    void startUpdater();
    // Opens the window behind one of the six buttons.
    void openEntry(int entry);
    // Sets the clock label from the clock; the timer calls it just after each second begins.
    void showTime();

    // Shown modally from the start window's confirm.
    void showModal() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void scheduleClock();
    AppContext &m_context;
    QLabel *m_banner = nullptr;
    QLabel *m_versionLabel = nullptr;
    QLabel *m_headerLabel = nullptr;
    QFrame *m_menuPanel = nullptr;
    std::array<QToolButton *, EntryCount> m_entryButtons{};
    std::array<QFrame *, EntryCount> m_entryBars{};
    QLabel *m_dateLabel = nullptr;
    QPushButton *m_updateButton = nullptr;
    QLabel *m_clockLabel = nullptr;
    QTimer *m_clockTimer = nullptr;
    HoverColouring *m_hover = nullptr;
};

} // namespace vajh
