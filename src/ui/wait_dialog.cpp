#include "ui/wait_dialog.h"

#include "ui/application_title.h"
#include "ui/centre_on_screen.h"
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
    setObjectName(QStringLiteral("TForm4"));
    setLayoutDirection(Qt::RightToLeft);
    clearWindowTitle(this);
    setFixedSize(221, 72);

    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    paintBackground(panel, Qt::white);

    Label1 = new QLabel(QStringLiteral("لطفا کمي صبر کنيد"), panel);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    QFont font(QStringLiteral("B Yekan"));
    font.setPointSize(10);
    Label1->setFont(font);
    setTextColour(Label1, Colours::kMaroon);

    ProgressBar1 = new QProgressBar(panel);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setTextVisible(true);
    ProgressBar1->setFormat(QStringLiteral("%p%"));
    QPalette bar = ProgressBar1->palette();
    bar.setColor(QPalette::Highlight, toolkitColour(14609391));
    bar.setColor(QPalette::HighlightedText, Qt::black);
    ProgressBar1->setPalette(bar);

    auto *inner = new QVBoxLayout(panel);
    inner->setContentsMargins(8, 4, 8, 6);
    inner->addWidget(Label1);
    inner->addWidget(ProgressBar1);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel);

    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(1);
    connect(Timer2, &QTimer::timeout, this, &WaitDialog::Timer2Timer);
}

void WaitDialog::popup()
{
    ProgressBar1->setValue(0);
    centreOnScreen(this);
    show();
    Timer2->start();
}

void WaitDialog::Timer2Timer()
{
    ProgressBar1->setValue(ProgressBar1->value() + 10);
    if (ProgressBar1->value() >= 100) {
        Timer2->stop();
        hide();
    }
}

void WaitDialog::prepareSnapshot()
{
    Timer2->stop();
    ProgressBar1->setValue(40);
}

} // namespace vajh
