/*
 * Shows a small, non-blocking, stay-on-top wait window with a message and a progress bar. popup
 * resets the bar to 0, shows the window and starts a 1 ms timer. Each tick moves the bar 10
 * further, and on the tenth tick the timer stops and the window hides itself. prepareSnapshot
 * freezes the bar at 40 for a still picture.
 */
#include "ui/wait_dialog.h"

#include "ui/application_title.h"
#include "ui/screen_fit.h"
#include "ui/colours.h"

#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

namespace vajh {

WaitDialog::WaitDialog(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(kObjectName);
    setLayoutDirection(Qt::RightToLeft);
    clearWindowTitle(this);

    auto *panel = new QFrame(this);
    panel->setObjectName(Widgets::kPanel);
    paintBackground(panel, Qt::white);

    auto *message = new QLabel(QStringLiteral("لطفا کمي صبر کنيد"), panel);
    message->setObjectName(Widgets::kMessage);
    message->setAlignment(Qt::AlignCenter);
    QFont font(QStringLiteral("B Yekan"));
    font.setPointSize(10);
    message->setFont(font);
    setTextColour(message, Colours::kMaroon);

    m_progressBar = new QProgressBar(panel);
    m_progressBar->setObjectName(Widgets::kProgress);
    m_progressBar->setRange(0, 100);
    m_progressBar->setTextVisible(true);
    m_progressBar->setFormat(QStringLiteral("%p%"));
    QPalette bar = m_progressBar->palette();
    bar.setColor(QPalette::Highlight, Colours::kWaitProgress);
    bar.setColor(QPalette::HighlightedText, Qt::black);
    m_progressBar->setPalette(bar);

    auto *inner = new QVBoxLayout(panel);
    inner->setContentsMargins(8, 4, 8, 6);
    inner->addWidget(message);
    inner->addWidget(m_progressBar);
    auto *outer = ScreenFit::fixedWindow(this, QSize(221, 72));
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel);

    m_timer = new QTimer(this);
    m_timer->setObjectName(Widgets::kTimer);
    // At 1 ms, the showing lasts about ten timer periods, whatever the work that called popup is
    // doing.
    m_timer->setInterval(1);
    connect(m_timer, &QTimer::timeout, this, &WaitDialog::advanceProgress);
}

void WaitDialog::popup()
{
    // The bar goes back to 0 first, so a later popup runs ten ticks again instead of starting from
    // the last showing's 100.
    m_progressBar->setValue(0);
    show();
    m_timer->start();
}

void WaitDialog::advanceProgress()
{
    // For example, 0, 10, 20 and so on up to 100, which is reached on the tenth tick and stops and
    // hides the dialog.
    m_progressBar->setValue(m_progressBar->value() + 10);
    if (m_progressBar->value() >= 100) {
        m_timer->stop();
        hide();
    }
}

void WaitDialog::prepareSnapshot()
{
    // The timer is stopped before the bar is fixed, so no later tick can move it past 40 or hide
    // the window.
    m_timer->stop();
    m_progressBar->setValue(40);
}

} // namespace vajh
