#pragma once

#include <QStringList>
#include <QTextStream>

#include <functional>
#include <memory>

namespace vajh {
class Dataset;
}

namespace vajh::cli {

// One verb of vajh-tool. A verb file defines a subclass and registers it with VAJH_COMMAND.
class Command
{
public:
    virtual ~Command() = default;
    virtual QString name() const = 0;
    virtual QString usage() const = 0; // one line: arguments and what the verb does
    // Verbs that draw windows need a QApplication; the rest run on a QCoreApplication.
    virtual bool needsGui() const { return false; }
    // args: the arguments after the verb. Returns the process exit code.
    virtual int run(const QStringList &args, QTextStream &out, QTextStream &err) = 0;

    static QList<Command *> &all();
    static Command *find(const QString &name);
};

// Owns its command, so the verbs are freed at exit rather than left to the leak checker.
struct CommandRegistrar
{
    explicit CommandRegistrar(Command *command) : owned(command) { Command::all().append(command); }
    std::unique_ptr<Command> owned;
};

// Value of "--name VALUE" in args (removed from args), or `fallback`.
QString takeOption(QStringList &args, const QString &name, const QString &fallback = {});

// Prints the dataset's field names, then its shown rows, tab-separated, one line each.
void printRows(Dataset &dataset, QTextStream &out);

// True when both paths name one existing file, however they are spelt (links included).
bool sameFile(const QString &a, const QString &b);
// True when `path` is the store or its settings file, which no verb may replace or remove.
bool isStoreOrSettings(const QString &path);
// Checks an agency code given on the command line; prints the refusal and returns false.
bool acceptAgencyCode(const QString &code, QTextStream &err);

} // namespace vajh::cli

#define VAJH_COMMAND(Class) static ::vajh::cli::CommandRegistrar registrar_##Class(new Class)
