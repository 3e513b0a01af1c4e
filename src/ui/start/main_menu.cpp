/*
 * Builds the main menu window and routes its buttons. The window stacks a banner with a floating
 * version label, a header filled from the signed-in text, a white panel and a bottom strip with
 * date, update button and clock. The panel holds six picture buttons in two rows of three, each
 * with a coloured bar that shows only while its button is hovered. Each button click goes through
 * openEntry. For the first four entries it shows a window taken from the context modally; the
 * fifth runs the fiscal-year gate and the sixth starts the sender program. A single-shot precise
 * timer re-arms itself after each tick to keep the clock current. Showing the menu hides the start
 * window, and closing it quits the program.
 */
#include "ui/start/main_menu.h"

#include "data/services/clock.h"
#include "data/services/messages.h"
#include "data/services/persian_date.h"
#include "reports/report_documents.h"
#include "ui/absorption/absorption_register.h"
#include "ui/app_context.h"
#include "ui/application_title.h"
#include "ui/colours.h"
#include "ui/fixed_layout.h"
#include "ui/hover_colours.h"
#include "ui/registers/credit_source_register.h"
#include "ui/registers/fixed_information.h"
#include "ui/registers/project_register.h"
#include "ui/requests/fund_request_editor.h"
#include "ui/run_guarded.h"
#include "ui/screen_fit.h"
#include "ui/start/pictures.h"
#include "ui/start/sibling_programs.h"
#include "ui/start/start_window.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace vajh {
namespace {

// One menu entry: its caption and how to fetch its window from the context; openEntry calls
// `window` only for entries other than Request and Send.
struct EntryInfo
{
    const char *caption;
    // The window the entry shows; none for the entries handled by a click function of their own.
    QWidget *(*window)(AppContext &context);
};

// Indexed by MainMenu::Entry, so the order here must match the enum and the header's kEntryButtons
// and kEntryBars arrays; the last two entries hold null window functions, which openEntry routes
// elsewhere before any call.
const EntryInfo kEntries[MainMenu::EntryCount] = {
    {"اطلاعات ثابت", [](AppContext &c) -> QWidget * { return c.fixedInformationWindow(); }},
    {"معرفی منابع ", [](AppContext &c) -> QWidget * { return c.creditSourceRegister(); }},
    {"معرفی طرح ها", [](AppContext &c) -> QWidget * { return c.projectRegister(); }},
    {"جذب ارسالی", [](AppContext &c) -> QWidget * { return c.absorptionRegister(); }},
    {"درخواست وجه", nullptr},
    {"ارسال به خزانه", nullptr},
};

// Hours, minutes and seconds in ASCII digits, whatever the system's locale: its own long format
// may add a time zone or an AM/PM mark, and under some locales holds text the label cannot show.
QString clockTime(const QTime &time)
{
    // HH pads to two digits, so 9:05:03 shows as 09:05:03 and the label's width does not jump
    // between hours.
    return QLocale::c().toString(time, QStringLiteral("HH:mm:ss"));
}

} // namespace

// With CustomizeWindowHint only the listed hints apply: a title bar with minimize and close
// buttons, and no maximize button.
MainMenu::MainMenu(AppContext &context, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint
                          | Qt::WindowCloseButtonHint),
      m_context(context)
{
    setObjectName(kObjectName);
    setLayoutDirection(Qt::RightToLeft);
    clearWindowTitle(this);
    // An outer size of 673 x 492 with the usual frame and title bar.

    auto *column = ScreenFit::fixedWindow(this, QSize(665, 461));
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    m_banner = new QLabel(this);
    m_banner->setObjectName(Widgets::kBanner);
    // The banner is drawn at the window's full content width of 665, so it spans the column edge
    // to edge.
    m_banner->setPixmap(Pictures::bannerPicture(QSize(665, 96)));
    column->addWidget(m_banner);
    // The version label is a child of the banner and not in the column layout, so it sits over the
    // picture; with no layout to size it, adjustSize must run before the move.
    m_versionLabel = new QLabel(QStringLiteral("Version 1.2"), m_banner);
    m_versionLabel->setObjectName(Widgets::kVersion);
    m_versionLabel->setFrameShape(QFrame::Box);
    m_versionLabel->setStyleSheet(QStringLiteral("color: white; border: 1px solid white; padding: 1px 4px;"));
    m_versionLabel->adjustSize();
    m_versionLabel->move(8, 8); // physical top left, whatever the layout direction

    m_headerLabel = new QLabel(this);
    m_headerLabel->setObjectName(Widgets::kHeader);
    m_headerLabel->setAlignment(Qt::AlignCenter);
    QFont headerFont = m_headerLabel->font();
    headerFont.setBold(true);
    headerFont.setPointSize(headerFont.pointSize() + 2);
    m_headerLabel->setFont(headerFont);
    // The header text stays empty here; showModal fills it from the signed-in header text each
    // time the menu is shown.
    setTextColour(m_headerLabel, Colours::kMaroon);
    column->addWidget(m_headerLabel);

    m_menuPanel = new QFrame(this);
    m_menuPanel->setObjectName(Widgets::kMenuPanel);
    // The object-name selector limits the white background and rounded border to the panel itself,
    // so they do not cascade onto the tool buttons inside it.
    m_menuPanel->setStyleSheet(QStringLiteral("#%1 { background: white; border: 1px solid #b8c8dc; border-radius: 12px; }")
                                   .arg(Widgets::kMenuPanel));
    auto *grid = new QGridLayout(m_menuPanel);
    grid->setContentsMargins(30, 14, 30, 10);
    grid->setHorizontalSpacing(40);
    grid->setVerticalSpacing(2);
    QList<QAbstractButton *> hoverButtons;
    for (int i = 0; i < EntryCount; ++i) {
        auto *button = new QToolButton(m_menuPanel);
        button->setObjectName(Widgets::kEntryButtons[i]);
        button->setText(QString::fromUtf8(kEntries[i].caption));
        // The picture is drawn at 64 pixels and shown at 56, so it is scaled down rather than
        // padded.
        button->setIcon(QIcon(Pictures::menuPicture(i, 64)));
        button->setIconSize(QSize(56, 56));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setFixedSize(150, 104);
        QFont font = button->font();
        font.setBold(true);
        button->setFont(font);
        // White button text through the palette; the button background colours come from the hover
        // colouring set up after the loop.
        QPalette text = button->palette();
        text.setColor(QPalette::ButtonText, Qt::white);
        button->setPalette(text);
        m_entryButtons[i] = button;
        hoverButtons.append(button);

        auto *bar = new QFrame(m_menuPanel);
        bar->setObjectName(Widgets::kEntryBars[i]);
        bar->setFixedSize(120, 7);
        paintBackground(bar, Colours::kMenuButtonBar);
        keepPlaceWhenHidden(bar);
        // Every bar starts hidden; the hover callback below is what shows one.
        bar->hide();
        m_entryBars[i] = bar;

        // Buttons go in even grid rows and their bars in the odd row beneath. For example, entry 4
        // gives row (4 / 3) * 2 = 2 and column 4 % 3 = 1, with its bar in row 3. In this
        // right-to-left window, column 0 is the rightmost.
        const int row = (i / 3) * 2;
        grid->addWidget(button, row, i % 3, Qt::AlignHCenter);
        grid->addWidget(bar, row + 1, i % 3, Qt::AlignHCenter | Qt::AlignTop);
        // `i` is captured by value, so each button opens its own entry rather than the loop's last
        // index.
        connect(button, &QToolButton::clicked, this, [this, i] { openEntry(i); });
    }
    column->addWidget(m_menuPanel, 1);

    m_hover = new HoverColouring(hoverButtons, Colours::kMenuButtonHover, Colours::kMenuButton, this);
    m_hover->addResetArea(m_menuPanel);
    // Shows only the bar whose index matches; an index that matches no entry, such as -1, hides
    // them all.
    m_hover->setOnChange([this](int index) {
        for (int i = 0; i < EntryCount; ++i)
            m_entryBars[i]->setVisible(i == index);
    });
    m_hover->paintOnly(Sources);

    auto *bottom = new QFrame(this);
    bottom->setObjectName(Widgets::kBottomStrip);
    paintBackground(bottom, Colours::kMenuBottomStrip);
    auto *row = new QHBoxLayout(bottom);
    row->setContentsMargins(10, 4, 10, 4);
    m_dateLabel = new QLabel(bottom);
    m_dateLabel->setObjectName(Widgets::kDate);
    m_updateButton = new QPushButton(QStringLiteral("بروز رسانی نرم افزار"), bottom);
    m_updateButton->setObjectName(Widgets::kUpdate);
    m_updateButton->setAutoDefault(false);
    m_clockLabel = new QLabel(bottom);
    m_clockLabel->setObjectName(Widgets::kClock);
    row->addWidget(m_dateLabel);
    row->addStretch(1);
    row->addWidget(m_updateButton);
    row->addStretch(1);
    row->addWidget(m_clockLabel);
    column->addWidget(bottom);
    connect(m_updateButton, &QPushButton::clicked, this, &MainMenu::startUpdater);

    // The clock runs from start-up on; one tick just after each second begins keeps it exact.
    m_clockTimer = new QTimer(this);
    m_clockTimer->setObjectName(Widgets::kClockTimer);
    // Single-shot and re-armed on every tick, so each delay is worked out afresh from the clock,
    // and lateness in one tick does not pile up into the next.
    m_clockTimer->setSingleShot(true);
    m_clockTimer->setTimerType(Qt::PreciseTimer);
    connect(m_clockTimer, &QTimer::timeout, this, [this] {
        showTime();
        scheduleClock();
    });
    showTime();
    scheduleClock();
}

MainMenu::~MainMenu() = default;

void MainMenu::scheduleClock()
{
    // Example: at 12:00:00.730 the milliseconds are 730, so the timer waits 1000 - 730 + 2 = 272
    // ms and fires at about 12:00:01.002. The 2 ms margin keeps a slightly early tick from reading
    // the old second.
    const int msInSecond = m_context.clock().now().time().msec();
    m_clockTimer->start(1000 - msInSecond + 2);
}

void MainMenu::showTime()
{
    // The time is read afresh rather than advanced by one second, so a late tick still shows the
    // right time.
    m_clockLabel->setText(QStringLiteral("ساعت : ") + clockTime(m_context.clock().now().time()));
}

void MainMenu::showModal()
{
    // Refreshed on every showing, since the signed-in header text can differ between showings.
    m_headerLabel->setText(m_context.signedIn().headerText);
    bringUpModal(this);
}

void MainMenu::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The start window stays hidden while the menu is up; StartWindow::bringToFront shows it again
    // when it becomes the target.
    if (QWidget *start = m_context.startWindow())
        start->hide();
    // The date is read on every show, so it follows the context's clock; the same text is handed
    // to the context as well.
    const QString date = PersianDate::printDate(m_context.clock().now().date());
    m_dateLabel->setText(date);
    m_context.setDateText(date);
}

void MainMenu::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    // Closing the menu ends the whole program, not just this window.
    m_context.quit();
}

void MainMenu::openEntry(int entry)
{
    // Request and Send are matched first because their table entries have no window function; any
    // other index calls its entry's function.
    if (entry == Request)
        openFundRequestEditor();
    else if (entry == Send)
        startSender();
    else
        AppContext::showModal(kEntries[entry].window(m_context));
}

void MainMenu::openFundRequestEditor()
{
    runGuarded(m_context.messages(), [this] {
        // Read at every press: the clerk may have set the year in the fixed information since signing in.
        const int year = ReportDocuments::storeFiscalYear();
        // A year of zero means none is set in the fixed information; the clerk gets a message and
        // the editor is not opened.
        if (year == 0) {
            m_context.messages().info(QStringLiteral("لطفا سال مالی را در اطلاعات ثابت وارد کنيد"));
            return;
        }
        // When the context gives no editor, nothing opens.
        if (FundRequestEditor *editor = m_context.fundRequestEditor())
            editor->openForYear(year);
    });
}

void MainMenu::startSender()
{
    // When the program cannot run on this system, the clerk is told and nothing is started.
    // startSender's return value is not checked here, so a launch that fails shows nothing.
    if (!SiblingPrograms::runsHere(m_context.settings(), Setting::SenderProgram)) {
        m_context.messages().info(SiblingPrograms::onlyOnWindowsText(Setting::SenderProgram));
        return;
    }
    SiblingPrograms::startSender(m_context.settings(), this);
}

void MainMenu::startUpdater()
{
    // Same gate as the sender: the clerk is told and nothing starts when runsHere is false.
    if (!SiblingPrograms::runsHere(m_context.settings(), Setting::UpdaterProgram)) {
        m_context.messages().info(SiblingPrograms::onlyOnWindowsText(Setting::UpdaterProgram));
        return;
    }
    SiblingPrograms::startUpdater(m_context.settings(), this);
}

} // namespace vajh
