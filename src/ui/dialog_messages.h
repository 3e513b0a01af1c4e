#pragma once

#include "data/services/messages.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QMessageBox;

namespace vajh {

// The real message boxes, input boxes and folder chooser, right to left.
class DialogMessages : public Messages
{
public:
    // The input box and its text box, by objectName.
    static constexpr const char *kInputBox = "InputBox";
    static constexpr const char *kInputBoxText = "InputBoxText";

    explicit DialogMessages(QWidget *parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget *parent) { m_parent = parent; }

    void info(const QString &text) override;
    void warning(const QString &text) override;
    void error(const QString &text) override;
    bool question(const QString &text) override;
    bool inputText(const QString &caption, const QString &prompt, QString &value, bool masked) override;
    QString chooseFolder(const QString &caption, const QString &prompt, const QString &startFolder) override;

    // The Yes/No box question() shows, not yet shown.
    static std::unique_ptr<QMessageBox> questionBox(const QString &text, QWidget *parent = nullptr);

private:
    QPointer<QWidget> m_parent;
};

} // namespace vajh
