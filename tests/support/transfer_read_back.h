#pragma once

#include "transfer/transfer_cipher.h"
#include "transfer/transfer_text.h"

#include <QFile>
#include <QList>
#include <QTemporaryDir>

namespace vajh::test {

// The plain bytes a transfer file carries, read back with the transfer reader.
inline QByteArray plainOf(const QString &transfer)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("plain"));
    QString error;
    if (!decryptTransferFile(transfer, out, &error))
        return "unreadable: " + error.toUtf8();
    QFile file(out);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// The fields of each line after the agency code's, split at the one-byte Arabic comma; the CR
// before each LF is dropped.
inline QList<QList<QByteArray>> fieldsOf(const QByteArray &plain)
{
    QList<QList<QByteArray>> lines;
    const QList<QByteArray> rows = plain.split('\n');
    for (qsizetype i = 1; i + 1 < rows.size(); ++i)
        lines.append(rows.at(i).chopped(1).split(char(0xA1)));
    return lines;
}

// One field as the plain text file holds it.
inline QByteArray fileBytes(const QString &field)
{
    return encodeTransferText({field}).chopped(2);
}

} // namespace vajh::test
