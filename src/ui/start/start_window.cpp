/*
 * Builds the start window, where the clerk enters a user code, and the small widget that paints
 * the internet status. The window stacks a title picture, a rounded panel, the confirm and exit
 * buttons and a bottom strip linking to the maker's site. The panel holds the network icon, the
 * status strip, a separator and the code field. On first show an InternetProbe is created, and its
 * finished signal sets the status text. Starting the probe waits for the window's first exposure
 * or a fallback timer, whichever comes first, and startProbe ignores a second start. Confirming
 * validates the code, signs in and shows the main menu modally; exiting or closing quits.
 * bringToFront raises the window the clerk should see.
 */
#include "ui/start/start_window.h"

#include "data/agency/agency_code.h"
#include "data/services/messages.h"
#include "data/services/settings.h"
#include "ui/accessible_names.h"
#include "ui/app_context.h"
#include "ui/colours.h"
#include "ui/digit_input.h"
#include "ui/hover_colours.h"
#include "ui/run_guarded.h"
#include "ui/screen_fit.h"
#include "ui/start/internet_probe.h"
#include "ui/start/main_menu.h"
#include "ui/start/pictures.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace vajh {

// The widget paints nothing until setOnline gives it text.
InternetStatusText::InternetStatusText(QWidget *parent) : QWidget(parent)
{
    setObjectName(StartWindow::Widgets::kInternetStatus);
}

void InternetStatusText::setOnline(bool online)
{
    m_online = online;
    m_text = online ? QStringLiteral("On Line") : QStringLiteral("Off Line");
    // update only schedules a repaint, so several calls in a row draw once.
    update();
}

QSize InternetStatusText::sizeHint() const
{
    // Room for "Off Line" in bold, judged from the plain face's average letter: neither the bold
    // face nor the Latin letters are loaded and laid out before the first picture, only when the
    // probe's answer is first drawn.
    const QFontMetrics metrics(font());
    // Ten average letters for the eight-letter text leave slack for the bold face; with an average
    // width of 6 and height 15 the hint is 68 x 19.
    return QSize(metrics.averageCharWidth() * 10 + 8, metrics.height() + 4);
}

void InternetStatusText::paintEvent(QPaintEvent *)
{
    // Before the probe answers the text is empty, and the strip shows only its caption.
    if (m_text.isEmpty())
        return;
    QPainter painter(this);
    QFont bold = font();
    bold.setBold(true);
    painter.setFont(bold);
    if (m_online) {
        // The gradient spans the widget's width, so the text shades from start to end colour
        // across it.
        QLinearGradient green(0, 0, width(), 0);
        green.setColorAt(0, Colours::kOnlineTextStart);
        green.setColorAt(1, Colours::kOnlineTextEnd);
        painter.setPen(QPen(QBrush(green), 1));
    } else {
        painter.setPen(Colours::kOfflineText);
    }
    painter.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeading, m_text);
}

StartWindow::StartWindow(AppContext &context, QWidget *parent)
    : QWidget(parent, kFrame), m_context(context)
{
    setObjectName(kObjectName);
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(QString::fromUtf8(kMakerName));

    m_backPanel = new QWidget(this);
    m_backPanel->setObjectName(Widgets::kBackPanel);
    // The outer layout stacks the back panel and the bottom strip with no margins between them.
    auto *outer = ScreenFit::fixedWindow(this, QSize(400, 450));
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_backPanel);
    auto *column = new QVBoxLayout(m_backPanel);
    // No bottom margin, so the back panel runs down to the bottom strip.
    column->setContentsMargins(12, 12, 12, 0);
    column->setSpacing(10);

    m_picture = new QLabel(m_backPanel);
    m_picture->setObjectName(Widgets::kPicture);
    m_picture->setPixmap(Pictures::titlePicture(QSize(376, 90)));
    column->addWidget(m_picture);

    // Rounded panel: icon, internet status strip, separator, code field.
    auto *rounded = new QFrame(m_backPanel);
    rounded->setObjectName(Widgets::kRoundedPanel);
    rounded->setStyleSheet(QStringLiteral("#%1 { background: #eef4fb; border: 1px solid #9bb7d8; border-radius: 10px; }")
                               .arg(Widgets::kRoundedPanel));
    auto *inside = new QVBoxLayout(rounded);
    inside->setContentsMargins(14, 12, 14, 14);
    auto *statusRow = new QHBoxLayout;
    auto *icon = new QLabel(rounded);
    icon->setObjectName(Widgets::kNetworkIcon);
    icon->setPixmap(Pictures::networkIcon(32));
    statusRow->addWidget(icon);
    auto *strip = new QFrame(rounded);
    strip->setObjectName(Widgets::kStatusStrip);
    paintBackground(strip, Colours::kInternetStrip);
    auto *stripRow = new QHBoxLayout(strip);
    stripRow->setContentsMargins(8, 4, 8, 4);
    auto *statusCaption = new QLabel(QStringLiteral("وضعیت اینترنت :"), strip);
    statusCaption->setObjectName(Widgets::kStatusCaption);
    stripRow->addWidget(statusCaption);
    m_internetStatus = new InternetStatusText(strip);
    stripRow->addWidget(m_internetStatus, 1);
    statusRow->addWidget(strip, 1);
    inside->addLayout(statusRow);
    auto *line = new QFrame(rounded);
    line->setObjectName(Widgets::kSeparator);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    inside->addWidget(line);
    auto *codeRow = new QHBoxLayout;
    m_agencyCodeBox = new QLineEdit(rounded);
    m_agencyCodeBox->setObjectName(Widgets::kAgencyCode);
    auto *codeCaption = new QLabel(QStringLiteral(": شناسه کاربر"), rounded);
    codeCaption->setObjectName(Widgets::kAgencyCodeCaption);
    AccessibleNames::labelBox(codeCaption, m_agencyCodeBox);
    acceptPersianDigits(m_agencyCodeBox);
    codeRow->addWidget(codeCaption);
    codeRow->addWidget(m_agencyCodeBox, 1);
    inside->addLayout(codeRow);
    column->addWidget(rounded);

    auto *buttons = new QHBoxLayout;
    m_confirmButton = new QPushButton(QStringLiteral("تائيد"), m_backPanel);
    m_confirmButton->setObjectName(Widgets::kConfirm);
    m_exitButton = new QPushButton(QStringLiteral("خروج "), m_backPanel);
    m_exitButton->setObjectName(Widgets::kExit);
    // The stretch added after the buttons keeps them together at the layout's leading side, the
    // right in this right-to-left window.
    for (QPushButton *button : {m_confirmButton, m_exitButton}) {
        button->setMinimumSize(110, 34);
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    column->addLayout(buttons);
    column->addStretch(1);

    auto *bottom = new QFrame(this);
    bottom->setObjectName(Widgets::kBottomStrip);
    paintBackground(bottom, Colours::kStartBottomStrip);
    auto *bottomRow = new QHBoxLayout(bottom);
    bottomRow->setContentsMargins(10, 4, 10, 4);
    // The site is HTML-escaped before it goes into the href, so a quote or angle bracket in the
    // setting cannot break the anchor markup.
    const QString site = m_context.settings().value(Setting::MakerSite).toString().toHtmlEscaped();
    m_makerLink = new QLabel(QStringLiteral("<a href=\"%1\">%2</a>").arg(site, QString::fromUtf8(kMakerName)), bottom);
    m_makerLink->setObjectName(Widgets::kMakerLink);
    m_makerLink->setCursor(Qt::PointingHandCursor);
    m_makerLink->setTextFormat(Qt::RichText);
    // With external links on, a click opens the link through the desktop's handler instead of
    // emitting linkActivated.
    m_makerLink->setOpenExternalLinks(true);
    bottomRow->addWidget(m_makerLink);
    bottomRow->addStretch(1);
    outer->addWidget(bottom);

    m_hover = new HoverColouring({m_confirmButton, m_exitButton}, Colours::kStartButtonHover, Colours::kStartButton, this);
    m_hover->addResetArea(m_backPanel);

    // Enter in the code box and the confirm button both lead to the same check.
    connect(m_agencyCodeBox, &QLineEdit::returnPressed, this, &StartWindow::confirmAgencyCode);
    connect(m_confirmButton, &QPushButton::clicked, this, &StartWindow::confirmAgencyCode);
    connect(m_exitButton, &QPushButton::clicked, this, &StartWindow::exitProgram);
}

QString StartWindow::agencyCode() const
{
    return m_agencyCodeBox->text();
}

// Must be called before the first show: showEvent passes the checker and budget to the probe only
// when it creates it.
void StartWindow::setProbeChecker(InternetProbe::Checker checker, int budgetMs)
{
    m_probeChecker = std::move(checker);
    m_probeBudgetMs = budgetMs;
}

void StartWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // m_probe is null only on the first show; later shows just return focus to the code box.
    if (!m_probe) {
        m_probe = new InternetProbe(m_probeChecker, InternetProbe::addresses(m_context.settings()), m_probeBudgetMs,
                                    this);
        // The probe's result goes straight to setOnline, which sets both the text and its
        // colouring.
        connect(m_probe, &InternetProbe::finished, m_internetStatus, &InternetStatusText::setOnline);
        // The status text is empty until the probe answers, and the probe's thread and reads
        // would only delay the first picture of the program: it starts once the window has been
        // drawn (or soon after showing, should the window system not draw it).
        if (QWindow *window = windowHandle())
            window->installEventFilter(this);
        // Fallback start: whichever of the exposure or this timer comes first starts the probe,
        // and startProbe's isStarted check makes the other a no-op.
        QTimer::singleShot(kProbeStartLatestMs, this, &StartWindow::startProbe);
    }
    m_agencyCodeBox->setFocus();
}

bool StartWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Only the first real exposure of this window's handle counts; the filter is removed at once,
    // so later exposures do not start anything.
    if (event->type() == QEvent::Expose && watched == windowHandle() && windowHandle()->isExposed()) {
        watched->removeEventFilter(this);
        // Queued: the window draws itself on this very event, before the probe starts.
        QMetaObject::invokeMethod(this, &StartWindow::startProbe, Qt::QueuedConnection);
    }
    // The event is passed on, not consumed, so the window still handles its exposure.
    return QWidget::eventFilter(watched, event);
}

void StartWindow::startProbe()
{
    // Guards against a missing probe and against a second start from the timer or the exposure.
    if (m_probe && !m_probe->isStarted())
        m_probe->start();
}

void StartWindow::confirmAgencyCode()
{
    runGuarded(m_context.messages(), [this] {
        const QString code = m_agencyCodeBox->text();
        // problemWith gives an empty text for a valid code; any other text is shown as a warning,
        // focus returns to the box and sign-in stops.
        if (const QString problem = AgencyCode::problemWith(code); !problem.isEmpty()) {
            m_context.messages().warning(problem);
            m_agencyCodeBox->setFocus();
            return;
        }
        // Signing in comes first because the main menu's showModal reads the signed-in header
        // text.
        m_context.signIn(SignIn::of(code));
        // The main menu's showEvent hides this window once the menu appears.
        AppContext::showModal(m_context.mainMenu());
    });
}

void StartWindow::exitProgram()
{
    m_context.quit();
}

void StartWindow::closeEvent(QCloseEvent *event)
{
    // Closing the start window ends the program, like the exit button.
    QWidget::closeEvent(event);
    m_context.quit();
}

void StartWindow::bringToFront()
{
    // An active modal widget is the first choice; failing that the visible main menu, and failing
    // both this window.
    QWidget *target = QApplication::activeModalWidget();
    for (QWidget *window : QApplication::topLevelWidgets()) {
        // Hidden windows are skipped, so the start window hidden by the main menu is not restored
        // by this loop; visible minimized windows are restored.
        if (!window->isVisible())
            continue;
        if (window->isMinimized())
            window->showNormal();
        if (!target && window->objectName() == MainMenu::kObjectName)
            target = window;
    }
    if (!target)
        target = this;
    // The hidden start window is shown again only when it is the target, that is, when no modal
    // widget is active and no main menu is visible.
    if (target == this && !isVisible())
        show();
    target->raise();
    target->activateWindow();
}

} // namespace vajh
