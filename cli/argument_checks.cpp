#include "argument_checks.h"

#include "data/agency_code.h"
#include "data/connection.h"
#include "data/settings.h"

#include <filesystem>
#include <system_error>

namespace vajh::cli {

bool sameFile(const QString &a, const QString &b)
{
    std::error_code error;
    return std::filesystem::equivalent(std::filesystem::path(a.toStdString()), std::filesystem::path(b.toStdString()), error)
        && !error;
}

bool isStoreOrSettings(const QString &path)
{
    const QString store = Connection::storePath();
    return sameFile(path, store) || sameFile(path, Settings::pathBesideStore(store));
}

bool acceptAgencyCode(const QString &code, QTextStream &err)
{
    if (AgencyCode::isAcceptable(code))
        return true;
    err << AgencyCode::refusal() << "\n";
    return false;
}

bool refusedOnServer(const QString &verb, QTextStream &err)
{
    if (!Connection::config().isServer())
        return false;
    err << verb << " works on a store file only, and this store is on a PostgreSQL server ("
        << Connection::storeDescription() << "); see \"A shared store on PostgreSQL\" in the README\n";
    return true;
}

} // namespace vajh::cli
