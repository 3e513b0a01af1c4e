/*
 * Shows the program's right-to-left dialogs: message boxes, a Yes/No question, a text input box
 * and a folder chooser. Each is modal over the parent held at the time, which may be null, and the
 * message boxes carry the program's title. info, warning and error differ only by icon and share
 * one OK box. question runs the box that questionBox builds, so the same box can be made without
 * being shown. inputText names the input dialog and its text box, and makes the text box take
 * Persian digits as ASCII.
 */
#include "ui/dialog_messages.h"

#include "ui/accessible_names.h"
#include "ui/application_title.h"
#include "ui/digit_input.h"
#include "ui/focus_return.h"
#include "ui/folder_chooser.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace vajh {
namespace {

void show(QWidget *parent, QMessageBox::Icon icon, const QString &text)
{
    QMessageBox box(icon, applicationTitle(), text, QMessageBox::Ok, parent);
    box.setLayoutDirection(Qt::RightToLeft);
    box.exec();
}

} // namespace

void DialogMessages::info(const QString &text)
{
    show(m_parent, QMessageBox::Information, text);
}

void DialogMessages::warning(const QString &text)
{
    show(m_parent, QMessageBox::Warning, text);
}

void DialogMessages::error(const QString &text)
{
    show(m_parent, QMessageBox::Critical, text);
}

std::unique_ptr<QMessageBox> DialogMessages::questionBox(const QString &text, QWidget *parent)
{
    auto box = std::make_unique<QMessageBox>(QMessageBox::Warning, applicationTitle(), text,
                                             QMessageBox::Yes | QMessageBox::No, parent);
    box->setLayoutDirection(Qt::RightToLeft);
    return box;
}

bool DialogMessages::question(const QString &text)
{
    // Anything but Yes, Escape included, returns false.
    return questionBox(text, m_parent)->exec() == QMessageBox::Yes;
}

bool DialogMessages::inputText(const QString &caption, const QString &prompt, QString &value, bool masked)
{
    QInputDialog dialog(m_parent);
    dialog.setLayoutDirection(Qt::RightToLeft);
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextValue(value);
    dialog.setTextEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
    dialog.setObjectName(QLatin1String(kInputBox));
    // The program's input boxes ask for codes: digits come as ASCII whatever the keyboard.
    if (auto *box = dialog.findChild<QLineEdit *>()) {
        box->setObjectName(QLatin1String(kInputBoxText));
        AccessibleNames::nameBox(box, AccessibleNames::captionWords(prompt));
        acceptPersianDigits(box);
    }
    // On cancel, `value` keeps what it held.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    value = dialog.textValue();
    return true;
}

QString DialogMessages::chooseFolder(const QString &caption, const QString &prompt, const QString &startFolder)
{
    // Declared before the chooser, so it is destroyed after the chooser and returns the focus only
    // once the chooser is gone.
    const FocusReturn focusBack(m_parent);
    FolderChooser chooser(caption, prompt, startFolder, m_parent);
    chooser.setLayoutDirection(Qt::RightToLeft);
    // Cancelled: an empty path.
    if (chooser.exec() != QDialog::Accepted)
        return {};
    return chooser.chosenFolder();
}

} // namespace vajh
