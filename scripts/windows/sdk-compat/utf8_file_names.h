/* Forced into every source file of a C library built for the Windows SDK (libmdb): the library's
 * fopen and stat take the file name as UTF-8 and open it through the wide-character functions,
 * so a file in C:\Users\<a Persian name>\Documents opens, which the ANSI code page cannot name. */
#ifndef VAJH_SDK_UTF8_FILE_NAMES_H
#define VAJH_SDK_UTF8_FILE_NAMES_H

#include <stdio.h>
#include <sys/stat.h>
#include <sys/types.h>

FILE *vajh_fopen_utf8(const char *name, const char *mode);
int vajh_stat_utf8(const char *name, struct stat *status);

#define fopen(name, mode) vajh_fopen_utf8(name, mode)
#define stat(name, status) vajh_stat_utf8(name, status)

#endif
