/* Forced into every source file of a C library built for the Windows SDK (libmdb): the library's
 * fopen and stat take the file name as UTF-8 and open it through the wide-character functions,
 * so a file in C:\Users\<a Persian name>\Documents opens, which the ANSI code page cannot name. */
#ifndef VAJH_SDK_UTF8_FILE_NAMES_H
#define VAJH_SDK_UTF8_FILE_NAMES_H

#include <stdio.h>
#include <sys/stat.h>
#include <sys/types.h>

FILE *vajh_fopen_utf8(const char *name, const char *mode);
/* Whether the file exists, as stat's result (0 or -1); the status itself is left as it was: the
 * library only asks whether the file is there. */
int vajh_stat_utf8(const char *name, void *status);

#define fopen(name, mode) vajh_fopen_utf8(name, mode)
#ifdef stat
/* With 64-bit file offsets MinGW's stat is _stat64, for the structure as for the call. */
#define _stat64(name, status) vajh_stat_utf8(name, status)
#else
#define stat(name, status) vajh_stat_utf8(name, status)
#endif

#endif
