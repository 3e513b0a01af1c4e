/*
 * Colours a set of buttons by where the mouse goes, through one event filter installed on the
 * buttons, their windows and any reset areas. A move or enter on a button highlights that button
 * and tells the change callback. A mouse move over a reset area's own background paints every
 * button normal and reports -1. Each watched window's Show records the pointer position, and
 * events at that same position are ignored until the pointer is seen elsewhere. Painting sets both
 * the palette's button colour and a stylesheet; faceColour reads the palette back.
 */
#include "ui/hover_colours.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QMouseEvent>

namespace vajh {

// Each button gets the filter, WA_Hover so the toolkit sends it HoverEnter and HoverMove, and its
// normal face at once; m_current starts at -1, so none is lit.
HoverColouring::HoverColouring(QList<QAbstractButton *> buttons, QColor hover, QColor normal, QObject *parent)
    : QObject(parent), m_hover(hover), m_normal(normal)
{
    for (QAbstractButton *button : buttons) {
        m_buttons.append(button);
        button->installEventFilter(this);
        button->setAttribute(Qt::WA_Hover);
        paintFace(button, m_normal);
        // Its window's showing, to tell a pointer that rests from one that moves.
        QWidget *window = button->window();
        // A window is watched once, however many of the buttons share it; the filter needs only
        // its Show.
        if (!m_windows.contains(window)) {
            m_windows.append(window);
            window->installEventFilter(this);
        }
    }
}

// Mouse tracking makes the area receive MouseMove with no button pressed, which the reset in
// eventFilter depends on.
void HoverColouring::addResetArea(QWidget *area)
{
    m_areas.append(area);
    area->setMouseTracking(true);
    area->installEventFilter(this);
}

// Unlike paintOnly this tells the callback, so m_announced is set again after paintOnly has
// cleared it.
void HoverColouring::highlight(int index)
{
    paintOnly(index);
    m_announced = true;
    if (m_onChange)
        m_onChange(index);
}

// Destroyed buttons (null QPointer) are skipped; an index matching no button, such as -1, paints
// all of them normal. Clearing m_announced lets the next hover on this same button still reach
// highlight.
void HoverColouring::paintOnly(int index)
{
    for (int i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i])
            paintFace(m_buttons[i], i == index ? m_hover : m_normal);
    m_current = index;
    m_announced = false;
}

// Index -1 paints every button normal and passes -1 to the callback.
void HoverColouring::resetAll()
{
    highlight(-1);
}

// Only these four event types give a pointer; a watched object that is not a widget gives none.
std::optional<QPoint> HoverColouring::pointerOf(const QObject *watched, const QEvent *event)
{
    const auto *widget = qobject_cast<const QWidget *>(watched);
    if (!widget)
        return std::nullopt;
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::MouseMove:
        return static_cast<const QSinglePointEvent *>(event)->globalPosition().toPoint();
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
        // The toolkit makes hover events without a screen position (it repeats the widget's own).
        return widget->mapToGlobal(static_cast<const QHoverEvent *>(event)->position().toPoint());
    default:
        return std::nullopt;
    }
}

// Once the pointer is seen anywhere else the resting point is forgotten, so later events at that
// spot count again.
bool HoverColouring::pointerMoved(const QPoint &at)
{
    // A window shown under a resting pointer gets an Enter there, though the mouse has not moved.
    if (m_restingPointer && *m_restingPointer == at)
        return false;
    m_restingPointer.reset();
    return true;
}

// Every path returns false, so the watched widgets still get all their events.
bool HoverColouring::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // A watched window's Show only records where the pointer rests.
    if (type == QEvent::Show && m_windows.contains(qobject_cast<QWidget *>(watched))) {
        m_restingPointer = QCursor::pos();
        return false;
    }
    const std::optional<QPoint> pointer = pointerOf(watched, event);
    if (!pointer)
        return false;
    // A button repeats nothing: it is highlighted when the pointer truly moved and either another
    // button is lit or this one was painted without the callback hearing of it.
    for (int i = 0; i < m_buttons.size(); ++i) {
        if (m_buttons[i] == watched) {
            if (pointerMoved(*pointer) && (m_current != i || !m_announced))
                highlight(i);
            return false;
        }
    }
    // Only MouseMove can reset; Enter or hover events on an area, and any event on a window, end
    // here.
    if (type == QEvent::MouseMove) {
        for (const QPointer<QWidget> &area : m_areas) {
            if (area != watched)
                continue;
            // A move over a child button propagates here when that button does not track the mouse;
            // only the area's own background resets.
            const auto *move = static_cast<QMouseEvent *>(event);
            QWidget *under = area->childAt(move->position().toPoint());
            bool overButton = false;
            // Walks from the deepest child under the pointer up to the area, so a widget inside a
            // button still counts as over that button.
            for (QWidget *w = under; w && w != area; w = w->parentWidget())
                for (const QPointer<QAbstractButton> &button : m_buttons)
                    overButton = overButton || button == w;
            // Skipped while nothing is lit, so moves over bare background do not call the callback
            // again and again.
            if (!overButton && m_current != -1)
                resetAll();
        }
    }
    return false;
}

// The palette keeps the colour for faceColour; the border, pressed face and focus border are that
// colour darkened by factors 150, 115 and 250.
void HoverColouring::paintFace(QAbstractButton *button, const QColor &colour)
{
    QPalette palette = button->palette();
    palette.setColor(QPalette::Button, colour);
    button->setPalette(palette);
    // A face filled flat in exactly this colour: the style would draw a gradient over the palette's.
    button->setStyleSheet(QStringLiteral("QAbstractButton { background-color: %1; border: 1px solid %2; border-radius: 3px;"
                                         " padding: 2px 6px; }"
                                         " QAbstractButton:pressed { background-color: %3; }"
                                         " QAbstractButton:focus { border-color: %4; }")
                              .arg(colour.name(), colour.darker(150).name(), colour.darker(115).name(),
                                   colour.darker(250).name()));
}

// Reads the palette colour paintFace stored, not the stylesheet.
QColor HoverColouring::faceColour(const QAbstractButton *button)
{
    return button->palette().color(QPalette::Button);
}

// Comes from the application palette, before any button's own palette change.
QColor HoverColouring::buttonFace()
{
    return QApplication::palette().color(QPalette::Button);
}

} // namespace vajh
