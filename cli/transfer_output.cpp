#include "transfer_output.h"

#include "data/services/clock.h"
#include "data/services/messages.h"
#include "data/services/persian_date.h"

namespace vajh::cli {

void reportMessages(const ScriptedMessages &messages, QTextStream &out, QTextStream &err)
{
    for (const Messages::Shown &shown : messages.shown)
        (shown.kind == Messages::Kind::Info ? out : err) << shown.text << "\n";
}

TransferNameParts transferNameParts(const QString &folder, const QString &agency)
{
    return {folder, agency, PersianDate::printNormal(), Clock::system().now().time(), {}};
}

int finishExport(bool made, const QString &transfer, const ScriptedMessages &messages, QTextStream &out, QTextStream &err)
{
    // The name goes to standard output only for a file that was made: a script reads it as the result.
    if (made)
        out << transfer << "\n";
    reportMessages(messages, out, err);
    return made ? 0 : 1;
}

} // namespace vajh::cli
