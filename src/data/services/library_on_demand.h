#pragma once

#include <QLibrary>
#include <QString>

#include <mutex>

namespace vajh {

// A system library opened the first time one of its functions is needed, not when the program
// starts: loading and relocating a large library costs a noticeable part of the time to the first
// window, and most runs never call it (the cipher, the hashes, the old database reader).
class LibraryOnDemand
{
public:
    // `fileName` is the library's versioned name ("libcrypto.so.3", "libcrypto-3-x64.dll");
    // `package` is named in the message when it cannot be opened (none where the library comes
    // with the program, as on Windows).
    LibraryOnDemand(const char *fileName, const char *package);

    // The address of the function `name`. Throws DataError when the library or the function is
    // missing.
    void *address(const char *name) const;

    template <typename Function>
    Function *function(const char *name) const
    {
        return reinterpret_cast<Function *>(address(name));
    }

private:
    QLibrary &library() const;

    const char *m_fileName;
    const char *m_package;
    mutable std::once_flag m_opened;
    mutable QLibrary m_library;
    mutable bool m_loaded = false;
};

// OpenSSL 3's libcrypto: SHA-512, random salts, the constant-time comparison and Blowfish.
const LibraryOnDemand &libcrypto();
// mdbtools' reader of the old Access (Jet) database.
const LibraryOnDemand &libmdb();
// libxlsxwriter, which writes Excel workbooks (it brings libcrypto with it).
const LibraryOnDemand &libxlsxwriter();
// PostgreSQL's client library, which Qt's driver has already opened for a server store.
const LibraryOnDemand &libpq();

} // namespace vajh

// The function `name` of a library, typed by the declaration in the library's own header (which the
// calling file includes), looked up once per place of use.
#define VAJH_ON_DEMAND(library, name)                                                              \
    ([] {                                                                                          \
        static auto *const resolved = ::vajh::library().function<decltype(name)>(#name);              \
        return resolved;                                                                           \
    }())
#define VAJH_LIBCRYPTO(name) VAJH_ON_DEMAND(libcrypto, name)
#define VAJH_LIBMDB(name) VAJH_ON_DEMAND(libmdb, name)
#define VAJH_LIBXLSXWRITER(name) VAJH_ON_DEMAND(libxlsxwriter, name)
#define VAJH_LIBPQ(name) VAJH_ON_DEMAND(libpq, name)
