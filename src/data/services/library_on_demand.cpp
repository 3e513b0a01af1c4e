#include "data/services/library_on_demand.h"

#include "data/services/data_error.h"

#include <dlfcn.h>

namespace vajh {

LibraryOnDemand::LibraryOnDemand(const char *fileName, const char *package)
    : m_fileName(fileName), m_package(package)
{
}

void *LibraryOnDemand::handle() const
{
    std::call_once(m_opened, [this] { m_handle = dlopen(m_fileName, RTLD_NOW | RTLD_LOCAL); });
    if (!m_handle)
        throw DataError(QStringLiteral("کتابخانه %1 پیدا نشد؛ بسته %2 را نصب کنید.")
                            .arg(QLatin1String(m_fileName), QLatin1String(m_package)));
    return m_handle;
}

void *LibraryOnDemand::address(const char *name) const
{
    void *found = dlsym(handle(), name);
    if (!found)
        throw DataError(QStringLiteral("تابع %1 در کتابخانه %2 نیست.").arg(QLatin1String(name), QLatin1String(m_fileName)));
    return found;
}

// The versioned names are those of the series the build was made against (the package depends
// on them).
const LibraryOnDemand &libcrypto()
{
    static const LibraryOnDemand library("libcrypto.so.3", "libssl3");
    return library;
}

const LibraryOnDemand &libmdb()
{
    static const LibraryOnDemand library("libmdb.so.3", "libmdb3");
    return library;
}

const LibraryOnDemand &libxlsxwriter()
{
    static const LibraryOnDemand library("libxlsxwriter.so.4", "libxlsxwriter4");
    return library;
}

} // namespace vajh
