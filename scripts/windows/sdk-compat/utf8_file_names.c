/* UTF-8 file names for fopen and stat; see utf8_file_names.h. */
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <wchar.h>
#include <windows.h>

FILE *vajh_fopen_utf8(const char *name, const char *mode);
int vajh_stat_utf8(const char *name, void *status);

/* A wide copy of a UTF-8 text for the caller to free, or NULL (errno set) when it is not UTF-8. */
static wchar_t *widened(const char *text)
{
    const int size = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, NULL, 0);
    if (size <= 0) {
        errno = ENOENT;
        return NULL;
    }
    wchar_t *wide = malloc(sizeof(wchar_t) * (size_t)size);
    if (!wide) {
        errno = ENOMEM;
        return NULL;
    }
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, wide, size);
    return wide;
}

FILE *vajh_fopen_utf8(const char *name, const char *mode)
{
    wchar_t *wide_name = widened(name);
    wchar_t *wide_mode = wide_name ? widened(mode) : NULL;
    FILE *file = wide_mode ? _wfopen(wide_name, wide_mode) : NULL;
    free(wide_mode);
    free(wide_name);
    return file;
}

int vajh_stat_utf8(const char *name, void *status)
{
    (void)status;
    wchar_t *wide_name = widened(name);
    if (!wide_name)
        return -1;
    struct _stat64 found;
    const int result = _wstat64(wide_name, &found);
    free(wide_name);
    return result;
}
