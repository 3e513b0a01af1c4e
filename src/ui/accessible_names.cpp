#include "ui/accessible_names.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

namespace vajh::AccessibleNames {
namespace {

// F1 to F12, Esc and Enter as the captions write them, also run together with a Persian word
// (" Escانصراف").
const QRegularExpression &keyName()
{
    static const QRegularExpression key(QStringLiteral("(?<![A-Za-z0-9])(F1[0-2]|F[1-9]|Esc|Enter)(?![A-Za-z0-9])"));
    return key;
}

QString simplified(QString text)
{
    text.remove(QLatin1Char('&'));
    text.remove(QLatin1Char(':'));
    return text.simplified();
}

} // namespace

QString captionWords(const QString &caption)
{
    QString words = caption;
    words.remove(keyName());
    return simplified(words);
}

void labelBox(QLabel *caption, QWidget *box)
{
    caption->setBuddy(box);
    nameBox(box, captionWords(caption->text()));
}

void nameBox(QWidget *box, const QString &name)
{
    box->setAccessibleName(name);
    // A reader in an editable combo box stands in its line box.
    if (auto *combo = qobject_cast<QComboBox *>(box); combo && combo->lineEdit())
        combo->lineEdit()->setAccessibleName(name);
}

void nameButton(QAbstractButton *button, const QString &does, const QString &key)
{
    button->setAccessibleName(does);
    if (!key.isEmpty())
        button->setAccessibleDescription(QStringLiteral("کلید ") + key);
}

// Called again whenever a button's caption changes (the register's save button while searching).
void nameByCaption(QAbstractButton *button)
{
    const QString caption = button->text();
    const QRegularExpressionMatch key = keyName().match(simplified(caption));
    if (!key.hasMatch()) {
        button->setAccessibleName(QString()); // the caption itself
        return;
    }
    nameButton(button, captionWords(caption), key.captured(1));
}

} // namespace vajh::AccessibleNames
