#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <vector>

namespace vajh::cli {

// One verb of vajh-tool. A verb declares its arguments and options in its constructor; execute()
// parses what follows the verb with one QCommandLineParser built from those declarations, refuses
// what does not fit them, and hands the parsed arguments to run().
class Command
{
public:
    virtual ~Command() = default;
    Command(const Command &) = delete;
    Command &operator=(const Command &) = delete;

    const QString &name() const { return m_name; }
    const QString &summary() const { return m_summary; }
    // The verb with its arguments and options, e.g. "query TABLE [--filter EXPR] [--sort COLS]".
    QString synopsis() const;
    // The synopsis, the summary and a line for each argument and option.
    QString helpText() const;
    // Verbs that draw windows need a QApplication; the rest run on a QCoreApplication.
    virtual bool needsGui() const { return false; }
    // Verbs that open a store file hold its mark (StoreInUse) while they run (from when their
    // arguments are found to fit), so no restore or move-in replaces the store under them. Verbs that replace or fill a store take the mark
    // themselves, alone; verbs that never open it take none.
    virtual bool worksOnStore() const { return true; }

    // arguments: what follows the verb on the command line. Returns the process exit code: 0 done,
    // 1 failed, 2 refused (arguments that do not fit the verb).
    int execute(const QStringList &arguments, QTextStream &out, QTextStream &err);

protected:
    enum class Count { One, Optional, OneOrMore };
    enum class Presence { Optional, Required };

    // misuse: the line printed when the arguments do not fit the verb.
    Command(QString name, QString summary, QString misuse);

    void addArgument(const QString &name, const QString &description, Count count = Count::One);
    void addOption(const QString &name, const QString &valueName, const QString &description,
                   Presence presence = Presence::Optional);
    void addFlag(const QString &name, const QString &description);
    // A paragraph the help prints after the arguments and options (what the output looks like).
    void setDetails(const QString &details) { m_details = details; }

    // Prints the misuse line; returns the exit code of a refusal.
    int refuse(QTextStream &err) const;

    virtual int run(const QCommandLineParser &arguments, QTextStream &out, QTextStream &err) = 0;

private:
    struct Argument
    {
        QString name;
        QString description;
        Count count;
    };

    bool fitsArgumentCount(qsizetype given) const;
    bool takesValue(const QString &argument) const;
    QStringList positionalsAfterOptions(const QStringList &arguments) const;
    // Names a value option given twice; the verb would otherwise act on one of them unasked.
    QString repeatedOption(const QCommandLineParser &parser) const;

    QString m_name;
    QString m_summary;
    QString m_misuse;
    QString m_details;
    std::vector<Argument> m_arguments;
    std::vector<QCommandLineOption> m_options;
    std::vector<QString> m_requiredOptions;
};

} // namespace vajh::cli
