#pragma once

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

// TForm1: the main menu, shown modally over the hidden start window; every other window and the
// two sibling programs are reached from it, and closing it ends the program.
class TForm1 : public QWidget
{
    Q_OBJECT
public:
    // The six picture buttons, in the order of the two rows (right to left).
    enum Entry { FixedInfo, Sources, Projects, Absorption, Request, Send, EntryCount };

    explicit TForm1(AppContext &context, QWidget *parent = nullptr);
    ~TForm1() override;

    // The fiscal-year gate, then the fund request editor.
    void RequestClick();
    void SendClick();
    void UpdateClick();
    // Opens the window behind one of the six buttons.
    void entryClicked(int entry);
    // Sets the clock label from the clock; the timer calls it just after each second begins.
    void Timer1Timer();

    QLabel *Image1 = nullptr;
    QLabel *VersionLabel = nullptr;
    QLabel *HeaderLabel = nullptr;
    QFrame *MenuPanel = nullptr;
    std::array<QToolButton *, EntryCount> buttons{};
    std::array<QFrame *, EntryCount> bars{};
    QLabel *DateLabel = nullptr;
    QPushButton *UpdateButton = nullptr;
    QLabel *ClockLabel = nullptr;
    QTimer *Timer1 = nullptr;
    HoverColouring *hover = nullptr;
    Dataset *masolin = nullptr;

public Q_SLOTS:
    // Shown modally from the start window's confirm.
    void showModal();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void scheduleClock();
    AppContext &m_context;
};

} // namespace vajh
