#pragma once

#include "ui/pictured_window.h"

#include <QDialog>

class QProgressBar;
class QTimer;

namespace vajh {

// TForm4: the small "please wait" window a save shows; it does not block and closes itself after ten
// ticks of its timer.
class WaitDialog : public QDialog, public PicturedWindow
{
    Q_OBJECT
public:
    static constexpr QLatin1StringView kObjectName{"TForm4"};
    // The objectNames of its widgets.
    struct Widgets
    {
        static constexpr QLatin1StringView kPanel{"Panel1"};
        static constexpr QLatin1StringView kMessage{"Label1"};
        static constexpr QLatin1StringView kProgress{"ProgressBar1"};
        static constexpr QLatin1StringView kTimer{"Timer2"};
    };

    explicit WaitDialog(QWidget *parent = nullptr);

    // Shows the dialog without blocking: the bar starts at 0 and the timer runs.
    void popup();
    // One tick of the timer (Timer2): the bar advances by 10; at 100 the dialog closes.
    void advanceProgress();

    void prepareSnapshot() override;

private:
    QProgressBar *m_progressBar = nullptr; // ProgressBar1
    QTimer *m_timer = nullptr;             // Timer2
};

} // namespace vajh
