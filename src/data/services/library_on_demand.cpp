#include "data/services/library_on_demand.h"

#include "data/services/data_error.h"

namespace vajh {

LibraryOnDemand::LibraryOnDemand(const char *fileName, const char *package)
    : m_fileName(fileName), m_package(package)
{
}

QLibrary &LibraryOnDemand::library() const
{
    std::call_once(m_opened, [this] {
        m_library.setFileName(QLatin1String(m_fileName));
        // Every function found at once, as the library is opened, not at its first call.
        m_library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
        m_loaded = m_library.load();
    });
    if (!m_loaded) {
        if (m_package)
            throw DataError(QStringLiteral("کتابخانه %1 پیدا نشد؛ بسته %2 را نصب کنید.")
                                .arg(QLatin1String(m_fileName), QLatin1String(m_package)));
        throw DataError(QStringLiteral("کتابخانه %1 کنار برنامه پیدا نشد؛ برنامه را دوباره نصب کنید.")
                            .arg(QLatin1String(m_fileName)));
    }
    return m_library;
}

void *LibraryOnDemand::address(const char *name) const
{
    void *found = reinterpret_cast<void *>(library().resolve(name));
    if (!found)
        throw DataError(QStringLiteral("تابع %1 در کتابخانه %2 نیست.").arg(QLatin1String(name), QLatin1String(m_fileName)));
    return found;
}

namespace {

// A library's file on each system: the versioned names are those of the series the build was made
// against (the Debian package depends on them; the Windows program carries them in its own folder,
// so there is no package to name there).
struct LibraryFiles
{
    const char *posix;
    const char *debianPackage;
    const char *windows;
};

LibraryOnDemand onThisSystem(const LibraryFiles &files)
{
#ifdef Q_OS_WIN
    return LibraryOnDemand(files.windows, nullptr);
#else
    return LibraryOnDemand(files.posix, files.debianPackage);
#endif
}

} // namespace

const LibraryOnDemand &libcrypto()
{
    static const LibraryOnDemand library = onThisSystem({"libcrypto.so.3", "libssl3", "libcrypto-3-x64.dll"});
    return library;
}

const LibraryOnDemand &libmdb()
{
    static const LibraryOnDemand library = onThisSystem({"libmdb.so.3", "libmdb3", "libmdb-3.dll"});
    return library;
}

const LibraryOnDemand &libxlsxwriter()
{
    static const LibraryOnDemand library = onThisSystem({"libxlsxwriter.so.4", "libxlsxwriter4", "libxlsxwriter.dll"});
    return library;
}

const LibraryOnDemand &libpq()
{
    static const LibraryOnDemand library = onThisSystem({"libpq.so.5", "libpq5", "libpq.dll"});
    return library;
}

} // namespace vajh
