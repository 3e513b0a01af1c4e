#include "ui/screen_fit.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

namespace vajh::ScreenFit {
namespace {

bool s_drawAsDesigned = false;

// The window system's frame around a window: known once it has framed the window, guessed before
// (a title bar and thin borders, as most draw them) so that the first showing fits too.
QMargins frameOf(const QWidget *window)
{
    if (const QWindow *handle = window->windowHandle(); handle && !handle->frameMargins().isNull())
        return handle->frameMargins();
    if (window->windowFlags().testFlag(Qt::FramelessWindowHint))
        return {};
    const int titleBar = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
    return QMargins(4, titleBar + 4, 4, 4);
}

// Fits its window to the screen each time the window is shown.
class WindowFitter : public QObject
{
public:
    WindowFitter(QWidget *window, QSize designed, bool fixedSize)
        : QObject(window), m_window(window), m_designed(designed), m_fixedSize(fixedSize)
    {
        setObjectName(QStringLiteral("ScreenFit"));
        if (m_fixedSize)
            m_window->setFixedSize(m_designed);
        else
            m_window->resize(m_designed);
        m_window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Before the window appears: it is sized and placed, then drawn once, where it belongs.
        if (watched == m_window && event->type() == QEvent::Show && !event->spontaneous())
            fit();
        return false;
    }

private:
    void fit()
    {
        const QScreen *screen = m_window->screen();
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        if (!screen)
            return;
        const QRect room = screen->availableGeometry();
        const QMargins frame = frameOf(m_window);
        const QSize roomInside = room.size().shrunkBy(frame);
        if (m_fixedSize)
            m_window->setFixedSize(s_drawAsDesigned ? m_designed : m_designed.boundedTo(roomInside));
        else if (!m_placed)
            m_window->resize(s_drawAsDesigned ? m_designed : m_designed.boundedTo(roomInside));
        else // the size the clerk gave it, as far as the screen holds it
            m_window->resize(m_window->size().boundedTo(roomInside));
        place(room, frame);
    }

    // Centred on the first showing and whenever it no longer lies whole on the screen; the title bar
    // and the top left corner are never off the screen.
    void place(const QRect &room, const QMargins &frame)
    {
        QRect outer(m_window->pos(), m_window->size().grownBy(frame));
        if (!m_placed || !room.contains(outer))
            outer.moveCenter(room.center());
        if (!s_drawAsDesigned) {
            outer.moveRight(qMin(outer.right(), room.right()));
            outer.moveBottom(qMin(outer.bottom(), room.bottom()));
            outer.moveLeft(qMax(outer.left(), room.left()));
            outer.moveTop(qMax(outer.top(), room.top()));
        }
        m_window->move(outer.topLeft());
        m_placed = true;
    }

    QWidget *m_window;
    QSize m_designed;
    bool m_fixedSize;
    bool m_placed = false;
};

// The window's content, scrolling when the window is smaller than the content needs. Keys are left
// to the window and its boxes, as they were before; the box the focus moves to is scrolled into
// view, whether the clerk or the window moved it.
class FittedArea : public QScrollArea
{
public:
    explicit FittedArea(QWidget *window) : QScrollArea(window)
    {
        setObjectName(QStringLiteral("ScreenFitArea"));
        setFrameShape(QFrame::NoFrame);
        setFocusPolicy(Qt::NoFocus);
        setWidgetResizable(true);
        // The window's own background shows through, as it did with the content laid on it.
        viewport()->setAutoFillBackground(false);
        auto *body = new QWidget;
        body->setObjectName(QStringLiteral("ScreenFitBody"));
        setWidget(body);
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
            if (now && widget()->isAncestorOf(now))
                ensureWidgetVisible(now, 8, 8);
        });
    }

protected:
    void keyPressEvent(QKeyEvent *event) override { event->ignore(); }
};

} // namespace

namespace {

QVBoxLayout *fittedContent(QWidget *window, QSize designed, bool fixedSize)
{
    auto *area = new FittedArea(window);
    auto *outer = new QVBoxLayout(window);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(area);
    new WindowFitter(window, designed, fixedSize);
    auto *column = new QVBoxLayout(area->widget());
    const QStyle *style = window->style();
    column->setContentsMargins(style->pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, window),
                               style->pixelMetric(QStyle::PM_LayoutTopMargin, nullptr, window),
                               style->pixelMetric(QStyle::PM_LayoutRightMargin, nullptr, window),
                               style->pixelMetric(QStyle::PM_LayoutBottomMargin, nullptr, window));
    return column;
}

} // namespace

QVBoxLayout *fixedWindow(QWidget *window, QSize designed)
{
    return fittedContent(window, designed, true);
}

QVBoxLayout *resizableWindow(QWidget *window, QSize designed)
{
    return fittedContent(window, designed, false);
}

void setDrawAsDesigned(bool asDesigned)
{
    s_drawAsDesigned = asDesigned;
}

} // namespace vajh::ScreenFit
