/*
 * Wraps another Messages, writing each prompt to the support log before passing it on, and for
 * questions, input boxes and choosers also the answer once the box returns.
 */
#include "data/services/logged_messages.h"

#include "data/services/support_log.h"

namespace vajh {

// Each text is logged before it is shown, so a run that ends at a message still has it.

void LoggedMessages::info(const QString &text)
{
    SupportLog::write(QStringLiteral("message (info): ") + text);
    m_shown.info(text);
}

void LoggedMessages::warning(const QString &text)
{
    SupportLog::write(QStringLiteral("message (warning): ") + text);
    m_shown.warning(text);
}

void LoggedMessages::error(const QString &text)
{
    SupportLog::write(QStringLiteral("message (error): ") + text);
    m_shown.error(text);
}

bool LoggedMessages::question(const QString &text)
{
    SupportLog::write(QStringLiteral("question: ") + text);
    const bool yes = m_shown.question(text);
    // The answer is its own entry after the box closes, so in the log it follows the question line
    // it belongs to.
    SupportLog::write(yes ? QStringLiteral("answer: yes") : QStringLiteral("answer: no"));
    return yes;
}

bool LoggedMessages::inputText(const QString &caption, const QString &prompt, QString &value, bool masked)
{
    SupportLog::write(QStringLiteral("input box: ") + caption + QLatin1Char('\n') + prompt);
    // masked is passed on unchanged; the log entry is the same whether or not the typing is
    // hidden.
    const bool given = m_shown.inputText(caption, prompt, value, masked);
    SupportLog::write(given ? QStringLiteral("answer: given") : QStringLiteral("answer: cancelled"));
    return given;
}

QString LoggedMessages::chooseFolder(const QString &caption, const QString &prompt, const QString &startFolder)
{
    SupportLog::write(QStringLiteral("folder chooser: ") + caption + QLatin1Char('\n') + prompt);
    const QString folder = m_shown.chooseFolder(caption, prompt, startFolder);
    // An empty folder is how Messages reports a cancel, so it is logged as cancelled rather than
    // as an empty answer.
    SupportLog::write(folder.isEmpty() ? QStringLiteral("answer: cancelled") : QStringLiteral("answer: ") + folder);
    return folder;
}

} // namespace vajh
