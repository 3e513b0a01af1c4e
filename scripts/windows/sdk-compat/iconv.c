/* iconv over Windows' code pages: UTF-8 and UTF-16LE (UCS-2LE) by hand, every other encoding
 * through MultiByteToWideChar / WideCharToMultiByte. One character at a time, so that the
 * iconv rules hold exactly: on EILSEQ, EINVAL or E2BIG the input stops at the start of the
 * character that could not be converted and the output holds every character before it. */
#include "iconv.h"

#include <errno.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

/* The Windows numbers for UTF-16LE and UTF-8. Only these two pages are converted by hand, and
   code_page_of accepts them without IsValidCodePage. */
enum { kUtf16Le = 1200, kUtf8 = CP_UTF8 };

/* The whole state of a descriptor is two code pages; nothing is carried from one iconv call to the
   next. */
struct converter
{
    unsigned from;
    unsigned to;
};

/* Compares two names ignoring ASCII case. They match only if both end together, so "utf-8" matches
   "UTF-8" but "UTF-8X" does not. */
static int same_name(const char *a, const char *b)
{
    for (; *a && *b; ++a, ++b) {
        char x = *a, y = *b;
        if (x >= 'a' && x <= 'z')
            x = (char)(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z')
            y = (char)(y - 'a' + 'A');
        if (x != y)
            return 0;
    }
    return *a == *b;
}

/* Returns the number after `prefix`, or 0 when the prefix (case ignored) is absent, nothing or
   non-digits follow, or the number is outside 1 to 65535. "cp1252" gives 1252, while "CP" and
   "CP12x" give 0. */
static unsigned number_after(const char *name, const char *prefix)
{
    const size_t length = strlen(prefix);
    if (strlen(name) <= length)
        return 0;
    char head[16];
    if (length >= sizeof head)
        return 0;
    memcpy(head, name, length);
    head[length] = 0;
    if (!same_name(head, prefix))
        return 0;
    char *end = NULL;
    const unsigned long value = strtoul(name + length, &end, 10);
    return (*end == 0 && value > 0 && value < 65536) ? (unsigned)value : 0;
}

/* Maps an encoding name to a code page, or 0 when unknown. The table is tried first, then
   WINDOWS-n, CPn and IBMn, then ISO-8859-n as 28590 + n, so "ISO-8859-5" gives 28595. */
static unsigned code_page_of(const char *name)
{
    static const struct { const char *name; unsigned page; } named[] = {
        {"UTF-8", kUtf8}, {"UTF8", kUtf8}, {"UCS-2LE", kUtf16Le}, {"UTF-16LE", kUtf16Le},
        {"US-ASCII", 20127}, {"ASCII", 20127}, {"SHIFT-JIS", 932}, {"SHIFT_JIS", 932},
        {"BIG-5", 950}, {"BIG5", 950}, {"KOI8-R", 20866}, {"KOI8-U", 21866}, {"EUC-JP", 20932},
        {"EUC-CN", 51936}, {"EUC-KR", 51949}, {"UTF-7", 65000},
    };
    for (size_t i = 0; i < sizeof named / sizeof named[0]; ++i)
        if (same_name(name, named[i].name))
            return named[i].page;
    unsigned page = number_after(name, "WINDOWS-");
    if (!page)
        page = number_after(name, "CP");
    if (!page)
        page = number_after(name, "IBM");
    if (!page) {
        const unsigned part = number_after(name, "ISO-8859-");
        if (part)
            page = 28590 + part;
    }
    /* Numeric names for the two hand-made pages, such as "CP65001", pass without the
       IsValidCodePage check. */
    if (page == kUtf8 || page == kUtf16Le)
        return page;
    return (page && IsValidCodePage(page)) ? page : 0;
}

iconv_t iconv_open(const char *tocode, const char *fromcode)
{
    const unsigned to = code_page_of(tocode), from = code_page_of(fromcode);
    /* An unknown name on either side fails the open with EINVAL before anything is allocated. */
    if (!to || !from) {
        errno = EINVAL;
        return (iconv_t)-1;
    }
    struct converter *converter = malloc(sizeof *converter);
    if (!converter) {
        errno = ENOMEM;
        return (iconv_t)-1;
    }
    converter->from = from;
    converter->to = to;
    return converter;
}

int iconv_close(iconv_t cd)
{
    free(cd);
    return 0;
}

/* Reads one character of `page` from `in` into UTF-16 units. Returns the bytes it took, or 0 with
 * errno set: EINVAL for a character cut off at the input's end, EILSEQ for a malformed one. */
static size_t read_character(unsigned page, const unsigned char *in, size_t size, wchar_t units[2], int *unit_count)
{
    /* A lone low surrogate is malformed, and a high surrogate needs a low one in the next two
       bytes. An odd last byte, or a high surrogate at the end, counts as cut off. */
    if (page == kUtf16Le) {
        if (size < 2)
            return errno = EINVAL, 0;
        const unsigned first = in[0] | (in[1] << 8u);
        units[0] = (wchar_t)first;
        *unit_count = 1;
        if (first >= 0xdc00 && first <= 0xdfff)
            return errno = EILSEQ, 0;
        if (first < 0xd800 || first > 0xdbff)
            return 2;
        if (size < 4)
            return errno = EINVAL, 0;
        const unsigned second = in[2] | (in[3] << 8u);
        if (second < 0xdc00 || second > 0xdfff)
            return errno = EILSEQ, 0;
        units[1] = (wchar_t)second;
        *unit_count = 2;
        return 4;
    }
    if (page == kUtf8) {
        static const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        const unsigned lead = in[0];
        /* The lead byte fixes the length. Continuation bytes, 0xC0 and 0xC1 (which could only
           start overlong forms), and leads from 0xF5 up are rejected at once. */
        size_t length = lead < 0x80 ? 1 : lead < 0xc2 ? 0 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : lead < 0xf5 ? 4 : 0;
        if (!length)
            return errno = EILSEQ, 0;
        /* Keeps the lead byte's payload bits, masked with 0x1f, 0x0f or 0x07 for 2, 3 or 4 bytes;
           for C3 A9 the code becomes (3 << 6) | 0x29 = 0xE9. */
        uint32_t code = length == 1 ? lead : lead & (0x7fu >> length);
        for (size_t i = 1; i < length; ++i) {
            if (i >= size)
                return errno = EINVAL, 0;
            if ((in[i] & 0xc0) != 0x80)
                return errno = EILSEQ, 0;
            code = (code << 6) | (in[i] & 0x3fu);
        }
        /* Rejects overlong forms (E0 80 80 decodes to 0, below the 0x800 a three-byte form needs),
           code points past 0x10FFFF, and encoded surrogates. */
        if (code < least[length] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return errno = EILSEQ, 0;
        if (code < 0x10000) {
            units[0] = (wchar_t)code;
            *unit_count = 1;
        } else {
            /* A code point above 0xFFFF becomes a surrogate pair: U+1F600 less 0x10000 is 0xF600,
               giving D83D and DE00. */
            units[0] = (wchar_t)(0xd800 + ((code - 0x10000) >> 10));
            units[1] = (wchar_t)(0xdc00 + ((code - 0x10000) & 0x3ff));
            *unit_count = 2;
        }
        return length;
    }
    /* A lead byte of a double-byte page takes two bytes, any other byte one. MB_ERR_INVALID_CHARS
       makes an unmapped byte fail rather than become a default character. */
    const size_t length = IsDBCSLeadByteEx(page, in[0]) ? 2 : 1;
    if (length > size)
        return errno = EINVAL, 0;
    *unit_count = MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, (const char *)in, (int)length, units, 2);
    if (*unit_count <= 0)
        return errno = EILSEQ, 0;
    return length;
}

/* Writes UTF-16 units as `page` into `out` (room for 8 bytes). Returns the bytes, or 0 with errno
 * EILSEQ when the page has no such character. */
static size_t write_character(unsigned page, const wchar_t *units, int unit_count, unsigned char out[8])
{
    if (page == kUtf16Le) {
        for (int i = 0; i < unit_count; ++i) {
            out[2 * i] = (unsigned char)(units[i] & 0xff);
            out[2 * i + 1] = (unsigned char)(units[i] >> 8);
        }
        return (size_t)unit_count * 2;
    }
    if (page == kUtf8) {
        uint32_t code = units[0];
        /* Joins a surrogate pair back into one code point, the reverse of the split in
           read_character. */
        if (unit_count == 2)
            code = 0x10000 + ((code - 0xd800) << 10) + (units[1] - 0xdc00u);
        if (code < 0x80) {
            out[0] = (unsigned char)code;
            return 1;
        }
        if (code < 0x800) {
            out[0] = (unsigned char)(0xc0 | (code >> 6));
            out[1] = (unsigned char)(0x80 | (code & 0x3f));
            return 2;
        }
        if (code < 0x10000) {
            out[0] = (unsigned char)(0xe0 | (code >> 12));
            out[1] = (unsigned char)(0x80 | ((code >> 6) & 0x3f));
            out[2] = (unsigned char)(0x80 | (code & 0x3f));
            return 3;
        }
        out[0] = (unsigned char)(0xf0 | (code >> 18));
        out[1] = (unsigned char)(0x80 | ((code >> 12) & 0x3f));
        out[2] = (unsigned char)(0x80 | ((code >> 6) & 0x3f));
        out[3] = (unsigned char)(0x80 | (code & 0x3f));
        return 4;
    }
    BOOL replaced = FALSE;
    /* WC_NO_BEST_FIT_CHARS and the `replaced` flag turn a character the page lacks into EILSEQ,
       not a lookalike or default character. */
    const int length = WideCharToMultiByte(page, WC_NO_BEST_FIT_CHARS, units, unit_count, (char *)out, 8, NULL, &replaced);
    if (length <= 0 || replaced)
        return errno = EILSEQ, 0;
    return (size_t)length;
}

size_t iconv(iconv_t cd, char **inbuf, size_t *inbytesleft, char **outbuf, size_t *outbytesleft)
{
    const struct converter *converter = cd;
    if (!inbuf || !*inbuf)
        return 0; /* no shift state to reset or flush */
    while (*inbytesleft > 0) {
        wchar_t units[2];
        int unit_count = 0;
        /* Each character is converted into local buffers before any pointer moves, so a failure at
           any step leaves buffers and counts at that character's start. */
        const size_t taken = read_character(converter->from, (const unsigned char *)*inbuf, *inbytesleft, units, &unit_count);
        if (!taken)
            return (size_t)-1;
        unsigned char bytes[8];
        const size_t made = write_character(converter->to, units, unit_count, bytes);
        if (!made)
            return (size_t)-1;
        if (made > *outbytesleft) {
            errno = E2BIG;
            return (size_t)-1;
        }
        memcpy(*outbuf, bytes, made);
        *outbuf += made;
        *outbytesleft -= made;
        *inbuf += taken;
        *inbytesleft -= taken;
    }
    /* Zero irreversible conversions, since write_character refuses replacements. */
    return 0;
}
