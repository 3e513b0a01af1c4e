#include "transfer/transfer_export.h"

#include "data/dataset.h"
#include "data/messages.h"
#include "transfer/transfer_cipher.h"
#include "transfer/transfer_text.h"

#include <QDir>
#include <QSaveFile>

#include <functional>

namespace vajh::TransferExport {
namespace {

QStringList linesOf(const QString &agencyCode, Dataset &rows, const std::function<QStringList()> &fields)
{
    if (!rows.isOpen())
        rows.open();
    QStringList lines {agencyCode};
    for (rows.first(); !rows.eof(); rows.next())
        lines.append(joinTransferFields(fields()));
    return lines;
}

} // namespace

QStringList requestLines(const QString &agencyCode, Dataset &lines, const RequestFileHeader &header)
{
    return linesOf(agencyCode, lines, [&] {
        return QStringList {lines.text(QStringLiteral("cod_tarh")), lines.text(QStringLiteral("onvan_tarh")),
                            header.sourceCode, header.sourceTitle,
                            lines.text(QStringLiteral("mablagh_darkhasti")), header.requestNumber};
    });
}

QStringList absorptionLines(const QString &agencyCode, Dataset &projects)
{
    return linesOf(agencyCode, projects, [&] {
        QStringList fields;
        for (const char *column : {"cod_tarh", "onvan_tarh", "Cod_manb", "onvan_manb", "atbar", "takhsis", "jazb"})
            fields.append(projects.text(QString::fromLatin1(column)));
        return fields;
    });
}

bool writeAndEncrypt(const QString &transferPath, const QStringList &lines, Messages &messages, TransferRandom &random)
{
    const QString plainPath = transferPath.chopped(qMin<qsizetype>(1, transferPath.size()));
    // Written whole or not at all, so the encryption never reads a cut-off text.
    QSaveFile plain(plainPath);
    const QByteArray bytes = encodeTransferText(lines);
    if (plainPath.isEmpty() || !plain.open(QIODevice::WriteOnly) || plain.write(bytes) != bytes.size()
        || !plain.commit()) {
        messages.error(QStringLiteral("فايل ساخته نشد:\n%1\n%2")
                           .arg(QDir::toNativeSeparators(plainPath), plain.errorString()));
        return false;
    }
    return encryptTransferFile(transferPath, messages, random);
}

bool exportRequest(const QString &transferPath, const QString &agencyCode, Dataset &lines,
                   const RequestFileHeader &header, Messages &messages, TransferRandom &random)
{
    return writeAndEncrypt(transferPath, requestLines(agencyCode, lines, header), messages, random);
}

bool exportAbsorption(const QString &transferPath, const QString &agencyCode, Dataset &projects,
                      Messages &messages, TransferRandom &random)
{
    return writeAndEncrypt(transferPath, absorptionLines(agencyCode, projects), messages, random);
}

} // namespace vajh::TransferExport
