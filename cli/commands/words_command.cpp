// words: prints an amount in Persian words, as the request letter writes it.
#include "command.h"

#include "requests/amount_in_words.h"

namespace vajh::cli {
namespace {

class WordsCommand : public Command
{
public:
    QString name() const override { return QStringLiteral("words"); }
    QString usage() const override { return QStringLiteral("AMOUNT - print a whole amount of rials in Persian words"); }
    int run(const QStringList &args, QTextStream &out, QTextStream &err) override
    {
        bool ok = false;
        const qint64 amount = args.value(0).toLongLong(&ok);
        if (args.size() != 1 || !ok) {
            err << "words needs one whole amount, for example 12345\n";
            return 2;
        }
        out << AmountInWords(amount) << "\n";
        return 0;
    }
};
VAJH_COMMAND(WordsCommand);

} // namespace
} // namespace vajh::cli
