#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace vajh {

// Every message box, input box and folder chooser of the program goes through this interface, so
// tests (and the command-line tool) can answer them.
class Messages
{
public:
    enum class Kind { Info, Warning, Error, Question };
    struct Shown
    {
        Kind kind;
        QString text;
    };

    virtual ~Messages() = default;
    virtual void info(const QString &text) = 0;
    virtual void warning(const QString &text) = 0;
    virtual void error(const QString &text) = 0;
    // A Yes/No warning box; true for Yes.
    virtual bool question(const QString &text) = 0;
    // An input box; false when cancelled. `masked` hides what is typed.
    virtual bool inputText(const QString &caption, const QString &prompt, QString &value, bool masked = false) = 0;
    // A folder chooser with its window title and the prompt above its folder tree, opened with
    // `startFolder` selected; an empty result when cancelled.
    virtual QString chooseFolder(const QString &caption, const QString &prompt, const QString &startFolder) = 0;
};

// Answers from queues and records every text shown: for tests and for scripted runs.
class ScriptedMessages : public Messages
{
public:
    void info(const QString &text) override { record(Kind::Info, text); }
    void warning(const QString &text) override { record(Kind::Warning, text); }
    void error(const QString &text) override { record(Kind::Error, text); }
    bool question(const QString &text) override;
    bool inputText(const QString &caption, const QString &prompt, QString &value, bool masked) override;
    QString chooseFolder(const QString &caption, const QString &prompt, const QString &startFolder) override;

    // Answers are taken in order; an empty queue answers No, cancel and no folder.
    QList<bool> questionAnswers;
    QList<std::optional<QString>> inputAnswers; // nullopt = cancelled
    QStringList folderAnswers;
    QStringList folderStarts; // the start folder of every chooser opened, in order

    QList<Shown> shown;
    // Runs while each message is "on screen", to look at the windows behind it.
    std::function<void(const Shown &)> whileShown;
    QStringList texts() const;
    QString lastText() const { return shown.isEmpty() ? QString() : shown.last().text; }
    void clear() { shown.clear(); }

private:
    void record(Kind kind, const QString &text)
    {
        shown.append({kind, text});
        if (whileShown)
            whileShown(shown.last());
    }
};

} // namespace vajh
