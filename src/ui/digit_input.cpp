#include "ui/digit_input.h"

#include "data/services/number_format.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QToolTip>
#include <QValidator>

namespace vajh {
namespace {

// Converts whatever text reaches the box, then asks the box's own validator. Pasted and dropped
// text arrive here only; typed keys arrive already converted (DigitKeys), which keeps the box's
// undo steps one per key.
class LatinDigitValidator : public QValidator
{
public:
    LatinDigitValidator(const QValidator *rules, QObject *parent) : QValidator(parent), m_rules(rules) {}

    State validate(QString &input, int &position) const override
    {
        // One digit for one digit: the cursor position stays valid.
        input = latinDigits(input);
        return m_rules ? m_rules->validate(input, position) : Acceptable;
    }

    void fixup(QString &input) const override
    {
        input = latinDigits(input);
        if (m_rules)
            m_rules->fixup(input);
    }

private:
    QPointer<const QValidator> m_rules;
};

// Hands the box a digit key as the ASCII key it stands for, and says so when the box refuses a key
// that carries text.
class DigitKeys : public QObject
{
public:
    explicit DigitKeys(QLineEdit *box) : QObject(box), m_box(box) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_box || m_delivering)
            return false;
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            return handleKey(static_cast<QKeyEvent *>(event));
        case QEvent::InputMethod:
            return handleInputMethod(static_cast<QInputMethodEvent *>(event));
        default:
            return false;
        }
    }

private:
    bool handleKey(QKeyEvent *key)
    {
        const QString latin = latinDigits(key->text());
        if (latin != key->text()) {
            int code = key->key();
            if (latin.size() == 1 && latin.front().isDigit())
                code = Qt::Key_0 + latin.front().digitValue();
            QKeyEvent ascii(key->type(), code, key->modifiers(), key->nativeScanCode(), key->nativeVirtualKey(),
                            key->nativeModifiers(), latin, key->isAutoRepeat(), key->count());
            deliver(key, &ascii);
            return true;
        }
        if (key->type() != QEvent::KeyPress || !typesText(key))
            return false;
        deliver(key, key);
        return true;
    }

    bool handleInputMethod(QInputMethodEvent *input)
    {
        const QString latin = latinDigits(input->commitString());
        if (latin == input->commitString())
            return false;
        QInputMethodEvent ascii(input->preeditString(), input->attributes());
        ascii.setCommitString(latin, input->replacementStart(), input->replacementLength());
        m_delivering = true;
        QCoreApplication::sendEvent(m_box, &ascii);
        m_delivering = false;
        input->setAccepted(ascii.isAccepted());
        return true;
    }

    // A key with printable text and no command modifier: the box should take its text.
    static bool typesText(const QKeyEvent *key)
    {
        if (key->text().isEmpty() || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            return false;
        for (const QChar ch : key->text())
            if (!ch.isPrint())
                return false;
        return true;
    }

    // Sends `sent` to the box (the key itself, or its ASCII stand-in) and, for a key that types
    // text, notes when the box's text did not change: the validator or the length limit refused it.
    void deliver(QKeyEvent *original, QKeyEvent *sent)
    {
        const bool watch = sent->type() == QEvent::KeyPress && typesText(sent) && !m_box->isReadOnly()
                           && m_box->isEnabled();
        const QString before = m_box->text();
        const bool hadSelection = m_box->hasSelectedText();
        // The box's other filters and the box itself get the event once, through this delivery.
        m_delivering = true;
        QCoreApplication::sendEvent(m_box, sent);
        m_delivering = false;
        original->setAccepted(sent->isAccepted());
        // Typing over a selection with the same text changes nothing and refuses nothing.
        if (watch && m_box->text() == before && !(hadSelection && m_box->selectedText() == sent->text()))
            noteRefused(sent->text());
    }

    void noteRefused(const QString &typed)
    {
        const QString note = QStringLiteral("«%1» در این خانه پذیرفته نمی‌شود").arg(typed);
        QApplication::beep();
        QToolTip::showText(m_box->mapToGlobal(QPoint(0, m_box->height())), note, m_box);
    }

    QLineEdit *m_box;
    bool m_delivering = false;
};

} // namespace

void acceptPersianDigits(QLineEdit *box)
{
    box->setValidator(new LatinDigitValidator(box->validator(), box));
    box->installEventFilter(new DigitKeys(box));
}

} // namespace vajh
