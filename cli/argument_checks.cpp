/*
 * Helpers that command-line verbs call to refuse bad arguments before doing any work. A path
 * counts as the open store, as a file kept beside it, or as its settings file when it matches in
 * either of two ways: std::filesystem equivalence, or equal StoreFiles::realPath strings. Each
 * refusal helper writes its reason to err and returns true, so the caller can stop at once.
 * acceptAgencyCode works the other way round: it returns true when the code has no problem.
 */
#include "argument_checks.h"

#include "data/agency/agency_code.h"
#include "data/services/settings.h"
#include "data/store/connection.h"
#include "data/store/store_files.h"

#include <filesystem>
#include <system_error>

namespace vajh::cli {

bool sameFile(const QString &a, const QString &b)
{
    // From UTF-16: a narrow string would be read in the Windows code page there.
    std::error_code error;
    // equivalent sets error and returns false when a path cannot be checked, for example when it
    // does not exist yet, so such a path counts as different here and the callers fall back to
    // comparing realPath strings.
    return std::filesystem::equivalent(std::filesystem::path(a.toStdU16String()), std::filesystem::path(b.toStdU16String()),
                                       error)
        && !error;
}

namespace {

bool isTheStore(const QString &path)
{
    const QString store = Connection::storePath();
    return sameFile(path, store) || StoreFiles::realPath(path) == StoreFiles::realPath(store);
}

} // namespace

// The settings file is checked first. The store itself is then excluded, so a true result means a
// companion file or the settings file, never the store.
bool isBesideStore(const QString &path)
{
    const QString store = Connection::storePath();
    const QString settings = Settings::pathBesideStore(store);
    if (sameFile(path, settings) || StoreFiles::realPath(path) == StoreFiles::realPath(settings))
        return true;
    return !isTheStore(path) && StoreFiles::isStoreOrCompanion(path, store);
}

bool isStoreOrSettings(const QString &path)
{
    return isTheStore(path) || isBesideStore(path);
}

bool refusedAsStoreFile(const QString &path, QTextStream &err)
{
    if (!isStoreOrSettings(path))
        return false;
    // A true return means the verb must stop; nothing has been written to the path yet.
    err << path << ": the store, the files kept beside it and its settings file are never written by a verb\n";
    return true;
}

bool acceptAgencyCode(const QString &code, QTextStream &err)
{
    const QString problem = AgencyCode::problemWith(code);
    // An empty problem text from AgencyCode::problemWith means the code is accepted, and nothing
    // is written to err.
    if (problem.isEmpty())
        return true;
    err << problem << "\n";
    return false;
}

bool refusedOnServer(const QString &verb, QTextStream &err)
{
    const StoreConfig &config = Connection::config();
    if (!config.isServer())
        return false;
    // The literal DATABASE is put in the suggested commands when the server config names no
    // database, so the message is never left with an empty -d argument.
    const QString database = config.database.isEmpty() ? QStringLiteral("DATABASE") : config.database;
    // The message points to the server's own dump and restore tools and to copy-store for a file
    // copy. %1 is the store description, %2 the refused verb and %3 the database name.
    err << QStringLiteral("این بانک روی سرور PostgreSQL است (%1) و %2 فقط با فایل بانک کار می‌کند. "
                          "از بانک سرور با ابزار خود سرور پشتیبان بگیرید: pg_dump -Fc -d %3 -f vajh.dump "
                          "و برای بازگرداندن، در پایگاهی خالی: pg_restore -d %3 vajh.dump. "
                          "رونوشت همه داده‌ها در یک فایل بانک هم با vajh-tool copy-store --to sqlite --file FILE ساخته می‌شود.")
               .arg(Connection::storeDescription(), verb, database)
        << "\n";
    return true;
}

} // namespace vajh::cli
