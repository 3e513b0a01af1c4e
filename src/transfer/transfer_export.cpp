/*
 * Turns a request's lines or a year's projects into the plain text of an export, checks the target
 * names, then writes that text whole and hands it to the transfer encryption. exportRequest and
 * exportAbsorption refuse a bad target before touching the dataset, then gather the lines, which
 * moves its cursor. writeAndEncrypt checks the target again, writes the plain file at the transfer
 * path less its last character, and encrypts it. Every refusal or failure is reported through
 * Messages and yields false.
 */
#include "transfer/transfer_export.h"

#include "data/services/messages.h"
#include "data/services/support_log.h"
#include "data/services/whole_file.h"
#include "data/store/columns.h"
#include "data/store/connection.h"
#include "data/store/dataset.h"
#include "transfer/transfer_cipher.h"
#include "transfer/transfer_text.h"

#include <QDir>
#include <QFileInfo>

#include <functional>

namespace vajh::TransferExport {
namespace {

// The agency code is the first line; each row, first to last, then adds one joined line. `fields`
// is called with that row current, so it reads the row under the cursor.
QStringList linesOf(const QString &agencyCode, Dataset &rows, const std::function<QStringList()> &fields)
{
    if (!rows.isOpen())
        rows.open();
    QStringList lines {agencyCode};
    for (rows.first(); !rows.eof(); rows.next())
        lines.append(joinTransferFields(fields()));
    return lines;
}

// Windows and most Linux file systems allow no longer name.
constexpr int kLongestFileName = 255;

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

void reportNotMade(const QString &transferPath, const QString &reason, Messages &messages)
{
    messages.error(QStringLiteral("فايل ساخته نشد:\n%1\n%2").arg(native(transferPath), reason));
}

} // namespace

QString targetProblem(const QString &transferPath)
{
    // qMin keeps an empty path from being chopped below zero; it then fails the emptiness check.
    // For example, "a.txtx" gives "a.txt".
    const QString plainPath = transferPath.chopped(qMin<qsizetype>(1, transferPath.size()));
    const QFileInfo plain(plainPath);
    if (plainPath.trimmed().isEmpty() || plain.fileName().isEmpty())
        return QStringLiteral("نام فايل خالي است؛ ابتدا پوشه را انتخاب کنيد");
    const QFileInfo folder(plain.absolutePath());
    if (!folder.exists())
        return QStringLiteral("پوشه «%1» وجود ندارد").arg(native(folder.filePath()));
    if (!folder.isDir())
        return QStringLiteral("«%1» پوشه نيست").arg(native(folder.filePath()));
    if (!folder.isWritable())
        return QStringLiteral("اجازه نوشتن در پوشه «%1» وجود ندارد").arg(native(folder.filePath()));
    // Both names are checked, since the plain file and the transfer file are both written.
    for (const QFileInfo &file : {plain, QFileInfo(transferPath)}) {
        if (file.isDir())
            return QStringLiteral("«%1» نام يک پوشه است").arg(native(file.filePath()));
        if (Connection::namesStoreFile(file.filePath()))
            return QStringLiteral("«%1» از فایل‌های اطلاعات برنامه است و روی آن نوشته نمی‌شود")
                .arg(native(file.filePath()));
        // Length is counted in UTF-8 bytes. For example, 130 Persian letters take 260 bytes and
        // are refused, though they are fewer than 255 characters.
        if (file.fileName().toUtf8().size() > kLongestFileName)
            return QStringLiteral("نام فايل بيش از %1 بايت است").arg(kLongestFileName);
    }
    return {};
}

namespace {

bool targetRefused(const QString &transferPath, Messages &messages)
{
    const QString problem = targetProblem(transferPath);
    if (!problem.isEmpty())
        reportNotMade(transferPath, problem, messages);
    return !problem.isEmpty();
}

} // namespace

QStringList requestLines(const QString &agencyCode, Dataset &lines, const RequestHeader &header)
{
    return linesOf(agencyCode, lines, [&] {
        // The header's source and number are repeated on every row; only the project and amount
        // come from the line itself.
        return QStringList {lines.text(RequestTable::kProjectNumber), lines.text(RequestTable::kProjectTitle),
                            header.sourceCodeText(), header.sourceTitle,
                            lines.text(RequestTable::kAmount), QString::number(header.number)};
    });
}

QStringList absorptionLines(const QString &agencyCode, Dataset &projects)
{
    return linesOf(agencyCode, projects, [&] {
        QStringList fields;
        using namespace ProjectTable;
        for (const QLatin1StringView column :
             {kNumber, kTitle, kSourceCode, kSourceTitle, kCredit, kAllocation, kAbsorbed})
            fields.append(projects.text(column));
        return fields;
    });
}

bool writeAndEncrypt(const QString &transferPath, const QStringList &lines, Messages &messages, TransferRandom &random)
{
    if (targetRefused(transferPath, messages))
        return false;
    // Written whole or not at all, so the encryption never reads a cut-off text.
    QString reason;
    // The same chopped path is what encryptTransferFile opens and deletes once the transfer file
    // is whole.
    if (!WholeFile::write(transferPath.chopped(1), encodeTransferText(lines), &reason)) {
        reportNotMade(transferPath, reason, messages);
        return false;
    }
    // encryptTransferFile reports success or failure itself, so nothing more is said here; only a
    // made file is logged.
    const bool made = encryptTransferFile(transferPath, messages, random);
    if (made)
        SupportLog::fileWritten(transferPath);
    return made;
}

bool exportRequest(const QString &transferPath, const QString &agencyCode, Dataset &lines,
                   const RequestHeader &header, Messages &messages, TransferRandom &random)
{
    // Checked before the rows are walked, so a refused name leaves the lines as they were.
    if (targetRefused(transferPath, messages))
        return false;
    // writeAndEncrypt checks the target again; the earlier check is what keeps the cursor unmoved
    // on refusal.
    return writeAndEncrypt(transferPath, requestLines(agencyCode, lines, header), messages, random);
}

bool exportAbsorption(const QString &transferPath, const QString &agencyCode, Dataset &projects,
                      Messages &messages, TransferRandom &random)
{
    if (targetRefused(transferPath, messages))
        return false;
    return writeAndEncrypt(transferPath, absorptionLines(agencyCode, projects), messages, random);
}

} // namespace vajh::TransferExport
