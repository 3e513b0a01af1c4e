/*
 * Derives the names of a store's companion and side files, and creates, recognises and removes
 * them. realPath resolves a store path to the file it comes to, following links even to a file not
 * made yet. markPath and lockPath build on that result, so every spelling of the path reaches one
 * lock and one mark. A side file's name is the store path plus a per-operation tag, the process id
 * and a random suffix. isSideFileOf matches these tags, and removeLeftSideFiles and
 * isStoreOrCompanion check both the named and the resolved spelling of the store.
 */
#include "data/store/store_files.h"

#include "data/services/canonical_path.h"
#include "data/services/data_error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <array>

namespace vajh::StoreFiles {
namespace {

// The engine's journals of a store, and the program's lock and mark.
constexpr std::array<QLatin1StringView, 5> kCompanions{QLatin1StringView("-wal"), QLatin1StringView("-shm"),
                                                       QLatin1StringView("-journal"), QLatin1StringView(".in-use"),
                                                       QLatin1StringView(".lock")};

QLatin1StringView sideTag(Side side)
{
    switch (side) {
    case Side::Build:
        return QLatin1StringView(".new-");
    case Side::MoveIn:
        return QLatin1StringView(".import-");
    case Side::Restore:
        return QLatin1StringView(".restore-");
    case Side::Copy:
        return QLatin1StringView(".copy-");
    case Side::Part:
        break;
    }
    // Side::Part ends here, as does any value outside the listed cases.
    return QLatin1StringView(".part-");
}

// isSideFileOf recognises only the tags of the sides listed here.
constexpr std::array<Side, 5> kSides{Side::Build, Side::MoveIn, Side::Restore, Side::Copy, Side::Part};

// File names are told apart by case where the system does.
Qt::CaseSensitivity nameCase()
{
#ifdef Q_OS_WIN
    return Qt::CaseInsensitive;
#else
    return Qt::CaseSensitive;
#endif
}

// The path with its folder resolved, the file itself as named (a link stays a link).
QString namedPath(const QString &path)
{
    const QFileInfo file(path);
    const QString folder = canonicalPath(file.absolutePath());
    // When the folder cannot be resolved (an empty result), the plain absolute path is used
    // instead.
    return folder.isEmpty() ? file.absoluteFilePath() : QDir(folder).filePath(file.fileName());
}

// The store as named and as the file it comes to; one entry when they are the same.
QStringList storeSpellings(const QString &storePath)
{
    const QString named = namedPath(storePath);
    const QString real = realPath(storePath);
    // A link "/a/x.db" to "/b/y.db" gives both paths, so the files beside either one are found; a
    // plain file gives one entry.
    return sameSpelling(named, real) ? QStringList{real} : QStringList{named, real};
}

} // namespace

QString realPath(const QString &storePath)
{
    const QFileInfo info(storePath);
    const QString existing = canonicalPath(storePath);
    if (!existing.isEmpty())
        return existing;
    // Not there yet, or a link to a file not made yet: follow the links by hand.
    QString path = info.absoluteFilePath();
    // Stops after 16 hops, so a loop of links cannot run forever.
    for (int depth = 0; depth < 16 && QFileInfo(path).isSymLink(); ++depth)
        path = QFileInfo(path).symLinkTarget();
    return namedPath(path);
}

QString markPath(const QString &storePath)
{
    return realPath(storePath) + QStringLiteral(".in-use");
}

QString lockPath(const QString &storePath)
{
    return realPath(storePath) + QStringLiteral(".lock");
}

QString createSideFile(const QString &path, Side side)
{
    // For example "/d/kelbor.db" with Build becomes "/d/kelbor.db.new-", to which the pid and
    // eight zero-padded hex digits are added, such as "1234-00ab12cd".
    const QString base = QFileInfo(path).absoluteFilePath() + sideTag(side);
    QString error;
    for (int attempt = 0; attempt < 16; ++attempt) {
        QFile file(base + QStringLiteral("%1-%2").arg(QCoreApplication::applicationPid())
                              .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
        // NewOnly fails when the name already exists, so a name held by another process leads to a
        // retry with a fresh random suffix.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return file.fileName();
        error = file.errorString();
        // No file at that name means the failure was not a name clash, and retrying would fail the
        // same way.
        if (!file.exists())
            break;
    }
    throw DataError(QStringLiteral("فایل کمکی «%1» ساخته نشد: %2")
                        .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()), error));
}

void removeSideFile(const QString &path)
{
    // The empty suffix removes the side file itself; the others remove the engine's journals
    // beside it.
    for (const char *suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
}

bool isSideFileOf(const QString &fileName, const QString &path)
{
    const QString base = QFileInfo(path).fileName();
    for (const Side side : kSides) {
        const QString prefix = base + sideTag(side);
        // Something must follow the tag. The journals of a side file begin with the same prefix,
        // so they match too.
        if (fileName.size() > prefix.size() && fileName.startsWith(prefix, nameCase()))
            return true;
    }
    return false;
}

void removeLeftSideFiles(const QString &storePath)
{
    for (const QString &store : storeSpellings(storePath)) {
        const QDir folder = QFileInfo(store).absoluteDir();
        for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden))
            if (isSideFileOf(name, store))
                QFile::remove(folder.filePath(name));
    }
}

bool isStoreOrCompanion(const QString &path, const QString &storePath)
{
    const QString target = realPath(path);
    const QString targetFolder = QFileInfo(target).absolutePath();
    for (const QString &store : storeSpellings(storePath)) {
        if (sameSpelling(target, store))
            return true;
        for (const QLatin1StringView companion : kCompanions)
            if (sameSpelling(target, store + companion))
                return true;
        // isSideFileOf compares names only, so the target's folder must also match the store's
        // folder.
        if (sameSpelling(targetFolder, QFileInfo(store).absolutePath()) && isSideFileOf(QFileInfo(target).fileName(), store))
            return true;
    }
    return false;
}

} // namespace vajh::StoreFiles
