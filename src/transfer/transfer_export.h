#pragma once

#include "requests/request_header.h"
#include "transfer/transfer_random.h"

#include <QString>
#include <QStringList>

namespace vajh {

class Dataset;
class Messages;

// The accept step of the two export panels: the rows as plain text, then the transfer file.
namespace TransferExport {

// Why no plain text file can be made for `transferPath` (no name, a folder that does not exist or
// cannot be written, a name that is a folder or too long, a file of the store or its settings), in
// Persian; empty when none is seen.
QString targetProblem(const QString &transferPath);

// The plain text lines, the agency code first; every line of a request repeats the header's source
// code and title and its number. The rows are walked from the first to the last
// (the dataset is opened when closed and keeps its filter and sort); the first move posts a row
// still being edited, and the last row is current afterwards. Data errors propagate as DataError.
QStringList requestLines(const QString &agencyCode, Dataset &lines, const RequestHeader &header);
QStringList absorptionLines(const QString &agencyCode, Dataset &projects);

// Writes the plain text file (the transfer path without its last character, replaced when it
// exists) and encrypts it into the transfer file. A plain file that cannot be written is reported
// through `messages` with the path and the reason in Persian, and nothing is encrypted or left behind. True when the transfer file was made.
bool writeAndEncrypt(const QString &transferPath, const QStringList &lines, Messages &messages,
                     TransferRandom &random = TransferRandom::shared());

// The whole accept step of the request and the absorption export.
bool exportRequest(const QString &transferPath, const QString &agencyCode, Dataset &lines,
                   const RequestHeader &header, Messages &messages,
                   TransferRandom &random = TransferRandom::shared());
bool exportAbsorption(const QString &transferPath, const QString &agencyCode, Dataset &projects,
                      Messages &messages, TransferRandom &random = TransferRandom::shared());

} // namespace TransferExport
} // namespace vajh
