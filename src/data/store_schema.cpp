/*
 * Creates the store's SQLite tables and reads back their columns. Small helpers build column
 * declarations with CHECK constraints and join them into CREATE TABLE statements. createIfMissing
 * makes a new file holding the base tables and one request table per year from kFirstYear on, all
 * in one transaction, and deletes the file if any statement fails. addYear, tableExists and
 * columnsOf work through the shared connection instead. columnsOf only puts a table name into its
 * statement after isPlainName and tableExists accept it.
 */
#include "data/store_schema.h"

#include "data/connection.h"
#include "data/data_error.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace vajh::StoreSchema {
namespace {

// Column declarations; the CHECKs keep other writers from storing what the data layer refuses.
QString integer(const char *name)
{
    // The bounds are the 32-bit signed int range, and the typeof test rejects values that stay
    // non-integer under INTEGER affinity, such as 1.5 or 'abc'.
    return QStringLiteral("\"%1\" INTEGER CHECK (\"%1\" IS NULL OR (typeof(\"%1\") = 'integer' AND \"%1\" BETWEEN -2147483648 AND 2147483647))")
        .arg(QLatin1String(name));
}

QString text(const char *name, int size)
{
    // SQLite does not enforce the size in TEXT(n), so the CHECK does it: text("cod_tarh", 20)
    // accepts at most 20 characters.
    return QStringLiteral("\"%1\" TEXT(%2) CHECK (\"%1\" IS NULL OR length(\"%1\") <= %2)")
        .arg(QLatin1String(name)).arg(size);
}

QString amount(const char *name)
{
    // The CHECK requires integer storage and at most 18 decimal digits, which fits a 64-bit
    // integer.
    return QStringLiteral("\"%1\" DECIMAL(18,0) CHECK (\"%1\" IS NULL OR (typeof(\"%1\") = 'integer' AND abs(\"%1\") <= 999999999999999999))")
        .arg(QLatin1String(name));
}

QString table(const QString &name, const QStringList &columns)
{
    // Every table gets an autoincrementing ID column first. Names are quoted but not escaped, so
    // only the fixed names built in this file are passed in.
    return QStringLiteral("CREATE TABLE \"%1\" (\"ID\" INTEGER PRIMARY KEY AUTOINCREMENT, %2)")
        .arg(name, columns.join(QStringLiteral(", ")));
}

QString requestTable(int year)
{
    // One table per fiscal year, named by requestTableName, with the request columns in this
    // order.
    return table(requestTableName(year),
                 {integer("Cod_manb"), text("onvan_manb", 250), text("cod_tarh", 20), text("onvan_tarh", 255),
                  integer("sh_darkhast"), text("tarikh", 255), text("sh_hesab", 255), text("name_bank", 255),
                  text("shobe", 255), amount("mablagh_darkhasti")});
}

QStringList baseTables()
{
    // Tables made only once, with a fresh store, before any request table.
    return {
        table(QStringLiteral("list_manb"), {integer("Cod_manb"), text("onvan_manb", 250), integer("tik")}),
        table(QStringLiteral("list_tarh"),
              {integer("Cod_manb"), text("onvan_manb", 250), text("cod_tarh", 20), text("onvan_tarh", 255),
               amount("jazb"), integer("tik"), amount("atbar"), amount("takhsis")}),
        table(QStringLiteral("masolin"),
              {text("sh_hesab", 255), text("name_bank", 255), text("shobe", 255), integer("sal"),
               text("sh_hesab_2", 255), text("name_bank_2", 255), text("shobe_2", 255), text("temp1", 255),
               text("temp2", 255), text("temp3", 255), text("temp4", 255), text("temp5", 255),
               text("temp6", 255), amount("temp1_1"), amount("temp2_2"), amount("temp3_3"), amount("temp4_4"),
               amount("temp5_5"), amount("temp6_6")}),
        // Agency code -> name, for the main menu's header.
        table(QStringLiteral("agencies"), {text("code", 50), text("name", 255)}),
    };
}

// A failed statement becomes a DataError carrying the driver's text, which unwinds to
// createIfMissing's catch or to the caller.
void run(QSqlQuery &query, const QString &sql)
{
    if (!query.exec(sql))
        throw DataError(query.lastError().text());
}

Field fieldFromDeclaration(const QString &name, const QString &declared, bool primaryKey)
{
    // Order matters. An INT-typed primary key becomes AutoNumber before the general INT test.
    // "BIGINT" does not start with "INT", so it reaches the Amount test. Any other type is Text:
    // "TEXT(250)" gives size 250, a bare "TEXT" gives 0.
    const QString type = declared.trimmed().toUpper();
    if (primaryKey && type.startsWith(QLatin1String("INT")))
        return {name, FieldType::AutoNumber, 0};
    if (type.startsWith(QLatin1String("INT")) || type == QLatin1String("LONG"))
        return {name, FieldType::Integer, 0};
    if (type.startsWith(QLatin1String("DECIMAL")) || type.startsWith(QLatin1String("NUMERIC"))
        || type == QLatin1String("BIGINT"))
        return {name, FieldType::Amount, 0};
    // Compiled once and shared by every call; it captures the first digits in parentheses.
    static const QRegularExpression sized(QStringLiteral("\\((\\d+)\\)"));
    const QRegularExpressionMatch match = sized.match(type);
    return {name, FieldType::Text, match.hasMatch() ? match.captured(1).toInt() : 0};
}

} // namespace

bool isValidYear(int year)
{
    // Inclusive on both ends, so 1300 and 1600 pass and 1299 fails.
    return year >= 1300 && year <= 1600;
}

QString requestTableName(int year)
{
    return QStringLiteral("darkhast_vajh_") + QString::number(year);
}

bool isPlainName(const QString &name)
{
    // At most 128 characters, and the first may not be a digit.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,127}$"));
    return plain.match(name).hasMatch();
}

bool createIfMissing(const QString &path, int lastYear)
{
    // An existing file is left unopened and unchecked, even if it lacks tables.
    if (QFileInfo::exists(path))
        return false;
    // A separate connection name keeps the shared connection untouched. The inner scope ends db
    // and query before removeDatabase, which Qt needs to drop the connection cleanly.
    const QString name = QStringLiteral("vajh-create");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open())
            throw DataError(QStringLiteral("The store '%1' cannot be created: %2").arg(path, db.lastError().text()));
        QSqlQuery query(db);
        // One transaction, so a failure leaves no half-made store behind.
        run(query, QStringLiteral("PRAGMA journal_mode=WAL"));
        // WAL is set before the transaction because SQLite will not switch into WAL mode inside
        // one.
        db.transaction();
        try {
            for (const QString &statement : baseTables())
                run(query, statement);
            // qMax keeps at least kFirstYear's table: lastYear 1397 gives 1395, 1396 and 1397, and
            // lastYear 1390 gives only 1395.
            for (int year = kFirstYear; year <= qMax(kFirstYear, lastYear); ++year)
                run(query, requestTable(year));
        } catch (...) {
            // The file is closed before it is removed, and the exception is rethrown unchanged.
            db.rollback();
            db.close();
            QFile::remove(path);
            throw;
        }
        db.commit();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return true;
}

bool addYear(int year)
{
    // Invalid years throw rather than return false, so false means only that the table already
    // exists.
    if (!isValidYear(year))
        throw DataError(QStringLiteral("'%1' is not a fiscal year").arg(year));
    if (tableExists(requestTableName(year)))
        return false;
    QSqlQuery query(Connection::database());
    run(query, requestTable(year));
    return true;
}

bool tableExists(const QString &table)
{
    QSqlQuery query(Connection::database());
    // Views count as tables, and COLLATE NOCASE makes "Darkhast_Vajh_1400" match
    // darkhast_vajh_1400.
    query.prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type IN ('table','view') AND name = ? COLLATE NOCASE"));
    query.addBindValue(table);
    if (!query.exec())
        throw DataError(query.lastError().text());
    return query.next();
}

FieldList columnsOf(const QString &table)
{
    // isPlainName is tested first, so a malformed name never reaches a query.
    if (!isPlainName(table) || !tableExists(table))
        throw DataError(QStringLiteral("The table '%1' does not exist in the store.").arg(table));
    QSqlQuery query(Connection::database());
    // The name was checked above, so it may stand in the statement.
    if (!query.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table)))
        throw DataError(query.lastError().text());
    FieldList fields;
    while (query.next())
        fields.append(fieldFromDeclaration(query.value(1).toString(), query.value(2).toString(), query.value(5).toInt() > 0));
    return fields;
}

} // namespace vajh::StoreSchema
