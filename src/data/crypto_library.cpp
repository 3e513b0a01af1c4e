#include "data/crypto_library.h"

#include "data/data_error.h"

#include <QString>

#include <dlfcn.h>
#include <mutex>

namespace vajh::CryptoLibrary {
namespace {

// OpenSSL 3 keeps this name for its whole series, so the program finds the library the build was
// made against (the package depends on it).
constexpr const char *kLibraryName = "libcrypto.so.3";

void *openLibrary()
{
    static void *handle = nullptr;
    static std::once_flag opened;
    std::call_once(opened, [] { handle = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL); });
    if (!handle)
        throw DataError(QStringLiteral("کتابخانه رمزنگاری (%1) پیدا نشد؛ بسته libssl3 را نصب کنید.")
                            .arg(QLatin1String(kLibraryName)));
    return handle;
}

} // namespace

void *address(const char *name)
{
    void *found = dlsym(openLibrary(), name);
    if (!found)
        throw DataError(QStringLiteral("تابع %1 در کتابخانه رمزنگاری (%2) نیست.")
                            .arg(QLatin1String(name), QLatin1String(kLibraryName)));
    return found;
}

} // namespace vajh::CryptoLibrary
