#pragma once

#include "transfer/transfer_name.h"

#include <QString>
#include <QTextStream>

namespace vajh {
class ScriptedMessages;
}

namespace vajh::cli {

// What the windows would show in message boxes goes to the console instead: information to `out`,
// warnings and errors to `err`.
void reportMessages(const ScriptedMessages &messages, QTextStream &out, QTextStream &err);

// The parts of a transfer file's name for a file made now in `folder`.
TransferNameParts transferNameParts(const QString &folder, const QString &agency);

// Prints the transfer file's name and the messages of its making; returns the exit code.
int finishExport(bool made, const QString &transfer, const ScriptedMessages &messages, QTextStream &out, QTextStream &err);

} // namespace vajh::cli
