#include "ui/dialog_messages.h"

#include "ui/application_title.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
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

bool DialogMessages::question(const QString &text)
{
    QMessageBox box(QMessageBox::Warning, applicationTitle(), text,
                    QMessageBox::Yes | QMessageBox::No, m_parent);
    box.setLayoutDirection(Qt::RightToLeft);
    return box.exec() == QMessageBox::Yes;
}

bool DialogMessages::inputText(const QString &caption, const QString &prompt, QString &value, bool masked)
{
    QInputDialog dialog(m_parent);
    dialog.setLayoutDirection(Qt::RightToLeft);
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextValue(value);
    dialog.setTextEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    value = dialog.textValue();
    return true;
}

QString DialogMessages::chooseFolder(const QString &caption, const QString &prompt, const QString &startFolder)
{
    // Qt's own dialog, so the prompt can stand above the folder tree and the layout runs right to left.
    QFileDialog dialog(m_parent, caption, startFolder);
    dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setLayoutDirection(Qt::RightToLeft);
    dialog.setLabelText(QFileDialog::LookIn, prompt);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return QDir::toNativeSeparators(QDir::cleanPath(dialog.selectedFiles().constFirst()));
}

} // namespace vajh
