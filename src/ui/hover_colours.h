#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>

#include <QPoint>

#include <functional>
#include <optional>

class QAbstractButton;
class QWidget;

namespace vajh {

// Paints the button under the mouse in a hover colour and the others in their normal colour. Moving
// over one of the reset areas' bare background paints all of them normal; leaving a button for
// anything else keeps its colour. Only a moving mouse counts: a window shown under a pointer that
// rests on one of its buttons paints nothing.
class HoverColouring : public QObject
{
    Q_OBJECT
public:
    HoverColouring(QList<QAbstractButton *> buttons, QColor hover, QColor normal, QObject *parent = nullptr);

    // Mouse movement over this widget's own background (not over one of its child buttons) resets.
    void addResetArea(QWidget *area);
    // Called after every change with the highlighted button's index, or -1 after a reset.
    void setOnChange(std::function<void(int)> onChange) { m_onChange = std::move(onChange); }

    void highlight(int index);
    // Paints one button in the hover colour without telling the change callback (a window's first look).
    void paintOnly(int index);
    void resetAll();
    int highlighted() const { return m_current; }

    static void paintFace(QAbstractButton *button, const QColor &colour);
    static QColor faceColour(const QAbstractButton *button);
    // The system colour of button faces.
    static QColor buttonFace();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Where the pointer is, for the events that say so.
    static std::optional<QPoint> pointerOf(const QObject *watched, const QEvent *event);
    // False while the pointer still rests where it was when the window was shown.
    bool pointerMoved(const QPoint &at);

    QList<QPointer<QAbstractButton>> m_buttons;
    QList<QPointer<QWidget>> m_areas;
    QList<QPointer<QWidget>> m_windows; // the buttons' windows
    std::optional<QPoint> m_restingPointer; // the pointer when a window was last shown, until it moves
    QColor m_hover;
    QColor m_normal;
    int m_current = -1;
    // The change callback has heard of m_current (not so after paintOnly).
    bool m_announced = true;
    std::function<void(int)> m_onChange;
};

} // namespace vajh
