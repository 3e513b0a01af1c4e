/*
 * Records each prompt as a Question, then takes the next queued answer or falls back to No or
 * cancel.
 */
#include "data/services/messages.h"

namespace vajh {

bool ScriptedMessages::question(const QString &text)
{
    record(Kind::Question, text);
    return questionAnswers.isEmpty() ? false : questionAnswers.takeFirst();
}

bool ScriptedMessages::inputText(const QString &caption, const QString &prompt, QString &value, bool)
{
    record(Kind::Question, caption + QLatin1Char('\n') + prompt);
    // A nullopt entry and an empty queue both count as cancelled, and value is then left as it
    // was.
    const std::optional<QString> answer = inputAnswers.isEmpty() ? std::nullopt : inputAnswers.takeFirst();
    if (!answer)
        return false;
    value = *answer;
    return true;
}

QString ScriptedMessages::chooseFolder(const QString &caption, const QString &prompt, const QString &startFolder)
{
    record(Kind::Question, caption + QLatin1Char('\n') + prompt);
    // Appended before the answer is taken, so folderStarts also grows for cancelled choosers.
    folderStarts.append(startFolder);
    return folderAnswers.isEmpty() ? QString() : folderAnswers.takeFirst();
}

QStringList ScriptedMessages::texts() const
{
    QStringList result;
    for (const Shown &item : shown)
        result.append(item.text);
    return result;
}

} // namespace vajh
