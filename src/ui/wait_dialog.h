#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QTimer;

namespace vajh {

// TForm4: the small "please wait" window a save shows; it does not block and closes itself after ten
// ticks of its timer.
class WaitDialog : public QDialog
{
    Q_OBJECT
public:
    explicit WaitDialog(QWidget *parent = nullptr);

    // Shows the dialog without blocking: the bar starts at 0 and the timer runs.
    void popup();
    // One timer tick: the bar advances by 10; at 100 the dialog closes.
    void Timer2Timer();

    QProgressBar *ProgressBar1 = nullptr;
    QTimer *Timer2 = nullptr;
    QLabel *Label1 = nullptr;

    Q_INVOKABLE void prepareSnapshot();
};

} // namespace vajh
