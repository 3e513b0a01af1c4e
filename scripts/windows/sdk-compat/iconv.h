/* The iconv interface over Windows' own code-page conversions, for libraries built into the
 * Windows SDK that want iconv (libmdb reads Jet 4 text as UCS-2LE and hands it out as UTF-8).
 * MinGW-w64 has no iconv of its own. */
#ifndef VAJH_SDK_ICONV_H
#define VAJH_SDK_ICONV_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef void *iconv_t;

iconv_t iconv_open(const char *tocode, const char *fromcode);
size_t iconv(iconv_t cd, char **inbuf, size_t *inbytesleft, char **outbuf, size_t *outbytesleft);
int iconv_close(iconv_t cd);

#ifdef __cplusplus
}
#endif

#endif
