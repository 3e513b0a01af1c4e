#include "words_command.h"

#include "requests/amount_in_words.h"

namespace vajh::cli {

WordsCommand::WordsCommand()
    : Command(QStringLiteral("words"), QStringLiteral("print a whole amount of rials in Persian words, as the request letter writes it"),
              QStringLiteral("words needs one whole amount, for example 12345"))
{
    addArgument(QStringLiteral("AMOUNT"), QStringLiteral("a whole number of rials, negative ones included"));
}

int WordsCommand::run(const QCommandLineParser &arguments, QTextStream &out, QTextStream &err)
{
    bool ok = false;
    const qint64 amount = arguments.positionalArguments().constFirst().toLongLong(&ok);
    if (!ok)
        return refuse(err);
    out << AmountInWords(amount) << "\n";
    return 0;
}

} // namespace vajh::cli
