/* The open row's peer: a plain C program on SQLite's own API that prints a table as
 * `vajh-tool query` does (its column names, then every row tab-separated: integers as digits, texts
 * with tab, CR, LF and backslash escaped, nulls as \N), through one large stdio buffer.
 *   open_peer STORE TABLE */
#include <sqlite3.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static void put_text(const unsigned char *text, int size)
{
    const unsigned char *run = text;
    for (int i = 0; i < size; ++i) {
        const char *escape = NULL;
        switch (text[i]) {
        case '\t': escape = "\\t"; break;
        case '\r': escape = "\\r"; break;
        case '\n': escape = "\\n"; break;
        case '\\': escape = "\\\\"; break;
        default: continue;
        }
        fwrite(run, 1, (size_t)(text + i - run), stdout);
        fputs(escape, stdout);
        run = text + i + 1;
    }
    fwrite(run, 1, (size_t)(text + size - run), stdout);
}

int main(int argc, char **argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: open_peer STORE TABLE\n");
        return 2;
    }
    static char buffer[1 << 16];
    setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    sqlite3 *db = NULL;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READONLY, NULL) != SQLITE_OK) {
        fprintf(stderr, "%s\n", sqlite3_errmsg(db));
        return 1;
    }
    char sql[512];
    snprintf(sql, sizeof sql, "SELECT * FROM \"%s\"", argv[2]);
    sqlite3_stmt *statement = NULL;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, NULL) != SQLITE_OK) {
        fprintf(stderr, "%s\n", sqlite3_errmsg(db));
        return 1;
    }
    const int columns = sqlite3_column_count(statement);
    for (int column = 0; column < columns; ++column)
        printf(column ? "\t%s" : "%s", sqlite3_column_name(statement, column));
    putchar('\n');
    int step;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
        for (int column = 0; column < columns; ++column) {
            if (column)
                putchar('\t');
            switch (sqlite3_column_type(statement, column)) {
            case SQLITE_NULL: fputs("\\N", stdout); break;
            case SQLITE_INTEGER: printf("%lld", (long long)sqlite3_column_int64(statement, column)); break;
            case SQLITE_FLOAT: printf("%.17g", sqlite3_column_double(statement, column)); break;
            default: {
                const unsigned char *text = sqlite3_column_text(statement, column);
                put_text(text, sqlite3_column_bytes(statement, column));
            }
            }
        }
        putchar('\n');
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    fflush(stdout);
    return step == SQLITE_DONE ? 0 : 1;
}
