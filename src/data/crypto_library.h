#pragma once

namespace vajh::CryptoLibrary {

// libcrypto is opened the first time a hash, a salt or the cipher is needed, not when the program
// starts: loading and relocating it costs a noticeable part of the time to the first window, and
// most runs never encrypt anything. Throws DataError when the library or the function is missing.
void *address(const char *name);

template <typename Function>
Function *function(const char *name)
{
    return reinterpret_cast<Function *>(address(name));
}

} // namespace vajh::CryptoLibrary

// The libcrypto function `name`, typed by the declaration in OpenSSL's own header (which the
// calling file includes), looked up once per place of use.
#define VAJH_LIBCRYPTO(name)                                                                       \
    ([] {                                                                                          \
        static auto *const found = ::vajh::CryptoLibrary::function<decltype(name)>(#name);         \
        return found;                                                                              \
    }())
