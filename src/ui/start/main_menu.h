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
class Dataset;
class HoverColouring;

// The main menu, shown modally over the hidden start window; every other window and the
// two sibling programs are reached from it, and closing it ends the program.
class MainMenu : public QWidget, public ModalWindow
{
    Q_OBJECT
public:
    // The six picture buttons, in the order of the two rows (right to left).
    enum Entry { FixedInfo, Sources, Projects, Absorption, Request, Send, EntryCount };

    explicit MainMenu(AppContext &context, QWidget *parent = nullptr);
    ~MainMenu() override;

    // The fiscal-year gate, then the fund request editor.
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
    Dataset *m_fixedInformation = nullptr;
};

} // namespace vajh
