#pragma once

#include "data/services/messages.h"

namespace vajh {

// Shows every message through another Messages and writes it, with the clerk's answer, to the
// support log: the one place the program's messages pass. Typed answers are never written (an
// input box may ask for the access code), only whether one was given.
class LoggedMessages : public Messages
{
public:
    explicit LoggedMessages(Messages &shown) : m_shown(shown) {}

    void info(const QString &text) override;
    void warning(const QString &text) override;
    void error(const QString &text) override;
    bool question(const QString &text) override;
    bool inputText(const QString &caption, const QString &prompt, QString &value, bool masked = false) override;
    QString chooseFolder(const QString &caption, const QString &prompt, const QString &startFolder) override;

private:
    Messages &m_shown;
};

} // namespace vajh
