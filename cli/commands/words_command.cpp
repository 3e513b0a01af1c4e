/*
 * Prints a whole amount of rials in Persian words through AmountInWords, after wholeNumber parses
 * the single argument.
 */
#include "words_command.h"

#include "data/services/whole_number.h"
#include "requests/amount_in_words.h"

#include <limits>

namespace vajh::cli {

WordsCommand::WordsCommand()
    : Command(QStringLiteral("words"), QStringLiteral("print a whole amount of rials in Persian words, as the request letter writes it"),
              QStringLiteral("words needs one whole amount, for example 12345"))
{
    addArgument(QStringLiteral("AMOUNT"), QStringLiteral("a whole number of rials, negative ones included"));
}

int WordsCommand::run(const QCommandLineParser &arguments, QTextStream &out, QTextStream &err)
{
    const QString typed = arguments.positionalArguments().constFirst();
    const std::optional<qint64> amount = wholeNumber(typed);
    // A text that spellsWholeNumber accepts but wholeNumber cannot hold, such as a 20-digit
    // amount, gets a message giving qint64's range. Any other unparsed text gets the command's
    // general refusal.
    if (!amount && spellsWholeNumber(typed)) {
        err << "words: the amount " << typed.trimmed() << " is too long: the letter's amounts lie between "
            << std::numeric_limits<qint64>::min() << " and " << std::numeric_limits<qint64>::max() << " (19 digits)\n";
        return 2;
    }
    if (!amount)
        return refuse(err);
    out << AmountInWords(*amount) << "\n";
    return 0;
}

} // namespace vajh::cli
