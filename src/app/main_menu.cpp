/*
 * Builds the main menu window: a banner with a version tag floating on it, a header line, a white
 * panel of six picture buttons in two rows of three with a red bar under each, and a bottom strip
 * holding the Persian date, the update button and a clock that ticks each second. A hover
 * colouring object reports which button is hovered, and only that button's bar is shown. Four
 * buttons open a window registered in the context by name, while the request and send buttons run
 * their own handlers. Closing the window ends the program.
 */
#include "app/main_menu.h"

#include "app/app_context.h"
#include "app/pictures.h"
#include "app/sibling_programs.h"
#include "data/clock.h"
#include "data/dataset.h"
#include "data/messages.h"
#include "data/persian_date.h"
#include "ui/application_title.h"
#include "ui/hover_colours.h"
#include "ui/run_guarded.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace vajh {
namespace {

// kHover and kBase go to the hover colouring, kGlow is every button's glow except Send's red, and
// kMaroon is the header's text colour.
const QColor kBase(60, 157, 255);
const QColor kGlow(141, 189, 255);
const QColor kHover(252, 165, 3);
const QColor kMaroon(128, 0, 0);

// One entry per menu button, indexed by the Entry enum; objectName must end in "Button", because
// the bar's name is made by chopping its last six characters.
struct EntryInfo
{
    const char *objectName;
    const char *caption;
    const char *window; // empty: handled by its own click function
};

// The order must match the Entry enum, since entryClicked indexes this table by entry; Request and
// Send have no window name because entryClicked sends them to their own handlers before any
// lookup.
const EntryInfo kEntries[TForm1::EntryCount] = {
    {"FixedInfoButton", "اطلاعات ثابت", "TForm14"},
    {"SourcesButton", "معرفی منابع ", "Tform3"},
    {"ProjectsButton", "معرفی طرح ها", "Tform6"},
    {"AbsorptionButton", "جذب ارسالی", "TForm7"},
    {"RequestButton", "درخواست وجه", ""},
    {"SendButton", "ارسال به خزانه", ""},
};

// Hours, minutes and seconds in ASCII digits, whatever the system's locale: its own long format
// may add a time zone or an AM/PM mark, and under some locales holds text the label cannot show.
QString clockTime(const QTime &time)
{
    return QLocale::c().toString(time, QStringLiteral("HH:mm:ss"));
}

} // namespace

// The flags give a title bar with only minimise and close, no maximise, in keeping with the fixed
// size; the header text is not set here but in showModal.
TForm1::TForm1(AppContext &context, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint
                          | Qt::WindowCloseButtonHint),
      m_context(context)
{
    setObjectName(QStringLiteral("TForm1"));
    setLayoutDirection(Qt::RightToLeft);
    clearWindowTitle(this);
    // An outer size of 673 x 492 with the usual frame and title bar.
    setFixedSize(665, 461);
    // Centred on the primary screen's usable area; with no screen the window keeps the position
    // the system gives it.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(Pictures::bannerPicture(QSize(665, 96)));
    column->addWidget(Image1);
    // A child of the banner and not of the layout, so it sits over the picture at a fixed spot.
    VersionLabel = new QLabel(QStringLiteral("Version 1.2"), Image1);
    VersionLabel->setObjectName(QStringLiteral("VersionLabel"));
    VersionLabel->setFrameShape(QFrame::Box);
    VersionLabel->setStyleSheet(QStringLiteral("color: white; border: 1px solid white; padding: 1px 4px;"));
    // Sized to its text here, because a widget outside any layout is not sized for it.
    VersionLabel->adjustSize();
    VersionLabel->move(8, 8); // physical top left, whatever the layout direction

    HeaderLabel = new QLabel(this);
    HeaderLabel->setObjectName(QStringLiteral("HeaderLabel"));
    HeaderLabel->setAlignment(Qt::AlignCenter);
    QFont headerFont = HeaderLabel->font();
    headerFont.setBold(true);
    headerFont.setPointSize(headerFont.pointSize() + 2);
    HeaderLabel->setFont(headerFont);
    QPalette maroon = HeaderLabel->palette();
    maroon.setColor(QPalette::WindowText, kMaroon);
    HeaderLabel->setPalette(maroon);
    column->addWidget(HeaderLabel);

    MenuPanel = new QFrame(this);
    MenuPanel->setObjectName(QStringLiteral("MenuPanel"));
    MenuPanel->setStyleSheet(QStringLiteral("#MenuPanel { background: white; border: 1px solid #b8c8dc; border-radius: 12px; }"));
    auto *grid = new QGridLayout(MenuPanel);
    grid->setContentsMargins(30, 14, 30, 10);
    grid->setHorizontalSpacing(40);
    grid->setVerticalSpacing(2);
    QList<QAbstractButton *> hoverButtons;
    // Entry i goes to grid row (i / 3) * 2 and column i % 3, with its bar one row lower; e.g. i =
    // 4 (Request) lands at row 2, column 1, its bar at row 3, and column 0 is on the right under
    // the right-to-left layout.
    for (int i = 0; i < EntryCount; ++i) {
        auto *button = new QToolButton(MenuPanel);
        button->setObjectName(QLatin1String(kEntries[i].objectName));
        button->setText(QString::fromUtf8(kEntries[i].caption));
        button->setIcon(QIcon(Pictures::menuPicture(i, 64)));
        button->setIconSize(QSize(56, 56));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setFixedSize(150, 104);
        QFont font = button->font();
        font.setBold(true);
        button->setFont(font);
        QPalette text = button->palette();
        text.setColor(QPalette::ButtonText, Qt::white);
        button->setPalette(text);
        // The picture buttons' glow colour, kept for the button pictures.
        button->setProperty("glowColour", i == Send ? QColor(Qt::red) : kGlow);
        buttons[i] = button;
        hoverButtons.append(button);

        auto *bar = new QFrame(MenuPanel);
        // For example "SourcesButton" gives "SourcesBar".
        bar->setObjectName(QLatin1String(kEntries[i].objectName).chopped(6) + QStringLiteral("Bar"));
        bar->setFixedSize(120, 7);
        bar->setAutoFillBackground(true);
        QPalette red = bar->palette();
        red.setColor(QPalette::Window, Qt::red);
        bar->setPalette(red);
        // A hidden bar keeps its space in the grid, so the buttons do not move when a bar shows or
        // hides.
        QSizePolicy keepPlace = bar->sizePolicy();
        keepPlace.setRetainSizeWhenHidden(true);
        bar->setSizePolicy(keepPlace);
        bar->hide();
        bars[i] = bar;

        const int row = (i / 3) * 2;
        grid->addWidget(button, row, i % 3, Qt::AlignHCenter);
        grid->addWidget(bar, row + 1, i % 3, Qt::AlignHCenter | Qt::AlignTop);
        // i is captured by value, so each button's lambda keeps its own entry.
        connect(button, &QToolButton::clicked, this, [this, i] { entryClicked(i); });
    }
    column->addWidget(MenuPanel, 1);

    // The callback shows the bar of the reported index and hides all others, so an index outside 0
    // to 5 hides every bar.
    hover = new HoverColouring(hoverButtons, kHover, kBase, this);
    hover->addResetArea(MenuPanel);
    hover->setOnChange([this](int index) {
        for (int i = 0; i < EntryCount; ++i)
            bars[i]->setVisible(i == index);
    });
    hover->paintOnly(Sources);

    auto *bottom = new QFrame(this);
    bottom->setObjectName(QStringLiteral("BottomStrip"));
    bottom->setAutoFillBackground(true);
    QPalette strip = bottom->palette();
    strip.setColor(QPalette::Window, QColor(222, 234, 248));
    bottom->setPalette(strip);
    auto *row = new QHBoxLayout(bottom);
    row->setContentsMargins(10, 4, 10, 4);
    DateLabel = new QLabel(bottom);
    DateLabel->setObjectName(QStringLiteral("DateLabel"));
    UpdateButton = new QPushButton(QStringLiteral("بروز رسانی نرم افزار"), bottom);
    UpdateButton->setObjectName(QStringLiteral("UpdateButton"));
    UpdateButton->setAutoDefault(false);
    ClockLabel = new QLabel(bottom);
    ClockLabel->setObjectName(QStringLiteral("ClockLabel"));
    row->addWidget(DateLabel);
    row->addStretch(1);
    row->addWidget(UpdateButton);
    row->addStretch(1);
    row->addWidget(ClockLabel);
    column->addWidget(bottom);
    connect(UpdateButton, &QPushButton::clicked, this, &TForm1::UpdateClick);

    // Used in this file only by RequestClick, to read the fiscal year.
    masolin = new Dataset(this);
    masolin->setObjectName(QStringLiteral("masolin"));
    masolin->setTable(QStringLiteral("masolin"));

    // The clock runs from start-up on; one tick just after each second begins keeps it exact.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    Timer1->setTimerType(Qt::PreciseTimer);
    connect(Timer1, &QTimer::timeout, this, [this] {
        Timer1Timer();
        scheduleClock();
    });
    // The first tick runs by hand so the label holds the time before the window first shows, not a
    // second later.
    Timer1Timer();
    scheduleClock();
}

TForm1::~TForm1() = default;

// Arms the single-shot timer for 2 ms past the next whole second: at 12:00:00.730 msec is 730, so
// it fires after 1000 - 730 + 2 = 272 ms, at 12:00:01.002; being rearmed from each tick, the delay
// never builds up.
void TForm1::scheduleClock()
{
    const int msInSecond = m_context.clock().now().time().msec();
    Timer1->start(1000 - msInSecond + 2);
}

void TForm1::Timer1Timer()
{
    // The time comes from the context's clock, not straight from the system.
    ClockLabel->setText(QStringLiteral("ساعت : ") + clockTime(m_context.clock().now().time()));
}

// The header is refreshed from the context on every call; show returns at once, so this does not
// block even though the window is application modal.
void TForm1::showModal()
{
    HeaderLabel->setText(m_context.headerText());
    setWindowModality(Qt::ApplicationModal);
    show();
    activateWindow();
}

// Every showing hides the start window if it has been made, and reads today's Persian date into
// both the label and the context.
void TForm1::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (QWidget *start = m_context.window(QStringLiteral("TForm2")))
        start->hide();
    const QString date = PersianDate::printDate(m_context.clock().now().date());
    DateLabel->setText(date);
    m_context.setDateText(date);
}

// Ending the program here is needed because the application is set not to quit when its last
// window closes.
void TForm1::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    m_context.quit();
}

// entry must be a value below EntryCount, as it indexes kEntries.
void TForm1::entryClicked(int entry)
{
    if (entry == Request)
        RequestClick();
    else if (entry == Send)
        SendClick();
    else
        m_context.showModal(QString::fromLatin1(kEntries[entry].window));
}

void TForm1::RequestClick()
{
    runGuarded(m_context.messages(), [this] {
        // Closed and reopened so each click reads the table as it stands now.
        masolin->close();
        masolin->open();
        masolin->first();
        // An empty table gives an empty year, which is refused just as an empty sal field is.
        const QString year = masolin->recordCount() > 0 ? masolin->text(QStringLiteral("sal")) : QString();
        if (year.isEmpty()) {
            m_context.messages().info(QStringLiteral("لطفا سال مالی را در اطلاعات ثابت وارد کنيد"));
            return;
        }
        // The year is stored in the context before the request window opens.
        m_context.setFiscalYearText(year);
        m_context.showModal(QStringLiteral("TForm8"));
    });
}

void TForm1::SendClick()
{
    SiblingPrograms::startSender(m_context.settings());
}

void TForm1::UpdateClick()
{
    SiblingPrograms::startUpdater(m_context.settings());
}

} // namespace vajh
