/*
 * Gives each verb one shared way to read its command line. A verb's constructor declares what it
 * takes through addArgument, addOption and addFlag, which fill m_arguments, m_options and
 * m_requiredOptions. synopsis and helpText print those same lists. execute moves every positional
 * behind "--", parses with QCommandLineParser, and then checks, in this order: help, repeated
 * value options, required options and the positional count. Only then does it call run. Each
 * refusal goes through refuse, which prints the misuse line and returns 2. For a verb that works
 * on a store file (not a server store), a StoreInUse mark is held from the moment the arguments
 * fit until run returns.
 */
#include "command.h"

#include "backup/store_in_use.h"
#include "data/store/connection.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace vajh::cli {
namespace {

// Built afresh on each call; execute and helpText both use it, so the parser and the help listing
// always agree on the help option.
QCommandLineOption helpOption()
{
    return QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("print this help"));
}

// A one-character name gets one dash and a longer name gets two. The value name follows when there
// is one: names {"f", "filter"} with value EXPR give "-f, --filter EXPR". A flag has no value
// name, so it gets no suffix.
QString optionLabel(const QCommandLineOption &option)
{
    QStringList names;
    for (const QString &name : option.names())
        names.append((name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name);
    QString label = names.join(QStringLiteral(", "));
    if (!option.valueName().isEmpty())
        label += QLatin1Char(' ') + option.valueName();
    return label;
}

// "-5" is a negative number here (words -5), never an option: no option is named by a digit.
bool looksLikeOption(const QString &argument)
{
    // A lone "-" is one character long, so it counts as a positional. "-5" counts as a positional
    // and "-x" as an option. "--" passes this test, so positionalsAfterOptions checks for it
    // first.
    return argument.size() > 1 && argument.front() == QLatin1Char('-') && !argument.at(1).isDigit();
}

} // namespace

Command::Command(QString name, QString summary, QString misuse)
    : m_name(std::move(name))
    , m_summary(std::move(summary))
    , m_misuse(std::move(misuse))
{
}

void Command::addArgument(const QString &name, const QString &description, Count count)
{
    m_arguments.push_back({name, description, count});
}

void Command::addOption(const QString &name, const QString &valueName, const QString &description, Presence presence)
{
    // The three-argument constructor makes a value option. A required option is remembered by the
    // one name given here, and execute later checks that name with parser.isSet.
    m_options.emplace_back(name, description, valueName);
    if (presence == Presence::Required)
        m_requiredOptions.push_back(name);
}

void Command::addFlag(const QString &name, const QString &description)
{
    // A flag has no value name, so takesValue and repeatedOption both pass over it.
    m_options.emplace_back(name, description);
}

QString Command::synopsis() const
{
    QStringList parts {m_name};
    for (const Argument &argument : m_arguments) {
        switch (argument.count) {
        case Count::One:
            parts.append(argument.name);
            break;
        case Count::Optional:
            parts.append(QLatin1Char('[') + argument.name + QLatin1Char(']'));
            break;
        case Count::OneOrMore:
            parts.append(argument.name + QStringLiteral("..."));
            break;
        }
    }
    for (const QCommandLineOption &option : m_options) {
        const QString label = optionLabel(option);
        // addOption gives each option a single name, so its first name is the one recorded in
        // m_requiredOptions.
        const bool required = std::ranges::find(m_requiredOptions, option.names().constFirst()) != m_requiredOptions.end();
        parts.append(required ? label : QLatin1Char('[') + label + QLatin1Char(']'));
    }
    return parts.join(QLatin1Char(' '));
}

QString Command::helpText() const
{
    QList<std::pair<QString, QString>> lines;
    for (const Argument &argument : m_arguments)
        lines.append({argument.name, argument.description});
    for (const QCommandLineOption &option : m_options)
        lines.append({optionLabel(option), option.description()});
    const QCommandLineOption help = helpOption();
    lines.append({optionLabel(help), help.description()});

    // The widest label sets the column, so all descriptions line up. With labels "YEAR" and "-h,
    // --help", width is 10 and "YEAR" is padded to 10.
    qsizetype width = 0;
    for (const auto &line : std::as_const(lines))
        width = std::max(width, line.first.size());
    QString text = QStringLiteral("usage: vajh-tool ") + synopsis() + QLatin1Char('\n') + m_summary + QStringLiteral("\n\n");
    for (const auto &[label, description] : std::as_const(lines))
        text += QStringLiteral("  ") + label.leftJustified(width) + QStringLiteral("  ") + description + QLatin1Char('\n');
    if (!m_details.isEmpty())
        text += QLatin1Char('\n') + m_details + QLatin1Char('\n');
    return text;
}

int Command::execute(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QCommandLineParser parser;
    const QCommandLineOption help = helpOption();
    parser.addOption(help);
    for (const QCommandLineOption &option : m_options)
        parser.addOption(option);
    // The parser skips its first argument, the program's name.
    if (!parser.parse(QStringList {m_name} + positionalsAfterOptions(arguments))) {
        err << parser.errorText() << "\n";
        return refuse(err);
    }
    // Help is answered before the required options and the count are checked, so "VERB --help"
    // works even when the verb's other arguments are missing.
    if (parser.isSet(help)) {
        out << helpText();
        return 0;
    }
    const QString repeated = repeatedOption(parser);
    if (!repeated.isEmpty()) {
        err << "--" << repeated << " is given more than once\n";
        return refuse(err);
    }
    const bool hasRequired = std::ranges::all_of(m_requiredOptions, [&](const QString &name) { return parser.isSet(name); });
    if (!hasRequired || !fitsArgumentCount(parser.positionalArguments().size()))
        return refuse(err);
    // A store file is never replaced while a verb works on it, nor opened while it is replaced.
    std::optional<StoreInUse> mark;
    // The mark lives in this optional until execute returns, so it covers the whole of run. A
    // server store skips the mark.
    if (worksOnStore() && !Connection::config().isServer())
        mark.emplace(Connection::storePath(), StoreInUse::Use::Working);
    return run(parser, out, err);
}

int Command::refuse(QTextStream &err) const
{
    err << m_misuse << "\n";
    return 2;
}

// least counts every One and OneOrMore argument. most grows by one for each argument, but a
// OneOrMore argument lifts it to whatever was given. For CODE (One) and NAME (OneOrMore), 3 given
// gives least 2 and most 3, so it fits; 1 given fails. A verb with no arguments accepts only zero.
bool Command::fitsArgumentCount(qsizetype given) const
{
    qsizetype least = 0;
    qsizetype most = 0;
    for (const Argument &argument : m_arguments) {
        least += argument.count == Count::Optional ? 0 : 1;
        most = argument.count == Count::OneOrMore ? given : most + 1;
    }
    return given >= least && given <= most;
}

bool Command::takesValue(const QString &argument) const
{
    // In "--name=VALUE" the value is already inside the argument, so the next argument must not be
    // taken as the value.
    if (argument.contains(QLatin1Char('=')))
        return false; // --name=VALUE carries its value
    // The leading "--" or "-" is stripped before the name is looked up among the value options:
    // "--to" becomes "to" and matches, while "-h" becomes "h" and, being a flag, does not.
    const QString name = argument.mid(argument.startsWith(QStringLiteral("--")) ? 2 : 1);
    return std::ranges::any_of(m_options, [&](const QCommandLineOption &option) {
        return !option.valueName().isEmpty() && option.names().contains(name);
    });
}

// The parser would take a negative number for an option, so every argument that is not an option
// (or an option's value) is handed over after "--", in its order.
QStringList Command::positionalsAfterOptions(const QStringList &arguments) const
{
    // Example: ["TABLE", "--filter", "a", "-3"] becomes options ["--filter", "a"] and positionals
    // ["TABLE", "-3"], which are returned as "--filter a -- TABLE -3". A "--" typed by the user
    // sends everything after it to the positionals.
    QStringList options;
    QStringList positionals;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == QLatin1String("--")) {
            positionals += arguments.mid(i + 1);
            break;
        }
        if (!looksLikeOption(argument)) {
            positionals.append(argument);
            continue;
        }
        options.append(argument);
        if (takesValue(argument)) {
            // When a value option is the last argument, the list is returned unchanged so the
            // parser itself reports the missing value.
            if (i + 1 == arguments.size())
                return arguments; // left as given: the parser names the missing value
            options.append(arguments.at(++i));
        }
    }
    return options + QStringList {QStringLiteral("--")} + positionals;
}

QString Command::repeatedOption(const QCommandLineParser &parser) const
{
    // Only value options are checked. A flag given twice has the same effect as once, so it is let
    // through.
    for (const QCommandLineOption &option : m_options)
        if (!option.valueName().isEmpty() && parser.values(option).size() > 1)
            return option.names().constFirst();
    return {};
}

} // namespace vajh::cli
