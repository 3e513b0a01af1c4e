#include "ui/hover_colours.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QMouseEvent>

namespace vajh {

HoverColouring::HoverColouring(QList<QAbstractButton *> buttons, QColor hover, QColor normal, QObject *parent)
    : QObject(parent), m_hover(hover), m_normal(normal)
{
    for (QAbstractButton *button : buttons) {
        m_buttons.append(button);
        button->installEventFilter(this);
        button->setAttribute(Qt::WA_Hover);
        paintFace(button, m_normal);
    }
}

void HoverColouring::addResetArea(QWidget *area)
{
    m_areas.append(area);
    area->setMouseTracking(true);
    area->installEventFilter(this);
}

void HoverColouring::highlight(int index)
{
    paintOnly(index);
    m_announced = true;
    if (m_onChange)
        m_onChange(index);
}

void HoverColouring::paintOnly(int index)
{
    for (int i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i])
            paintFace(m_buttons[i], i == index ? m_hover : m_normal);
    m_current = index;
    m_announced = false;
}

void HoverColouring::resetAll()
{
    highlight(-1);
}

bool HoverColouring::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::Enter || type == QEvent::MouseMove || type == QEvent::HoverEnter) {
        for (int i = 0; i < m_buttons.size(); ++i) {
            if (m_buttons[i] == watched) {
                if (m_current != i || !m_announced)
                    highlight(i);
                return false;
            }
        }
    }
    if (type == QEvent::MouseMove) {
        for (const QPointer<QWidget> &area : m_areas) {
            if (area != watched)
                continue;
            // A move over a child button propagates here when that button does not track the mouse;
            // only the area's own background resets.
            const auto *move = static_cast<QMouseEvent *>(event);
            QWidget *under = area->childAt(move->position().toPoint());
            bool overButton = false;
            for (QWidget *w = under; w && w != area; w = w->parentWidget())
                for (const QPointer<QAbstractButton> &button : m_buttons)
                    overButton = overButton || button == w;
            if (!overButton && m_current != -1)
                resetAll();
        }
    }
    return false;
}

void HoverColouring::paintFace(QAbstractButton *button, const QColor &colour)
{
    QPalette palette = button->palette();
    palette.setColor(QPalette::Button, colour);
    button->setPalette(palette);
    button->setAutoFillBackground(true);
}

QColor HoverColouring::faceColour(const QAbstractButton *button)
{
    return button->palette().color(QPalette::Button);
}

QColor HoverColouring::buttonFace()
{
    return QApplication::palette().color(QPalette::Button);
}

} // namespace vajh
