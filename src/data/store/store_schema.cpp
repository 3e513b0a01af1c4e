#include "data/store/store_schema.h"

#include "data/services/data_error.h"
#include "data/services/file_moves.h"
#include "data/services/persian_date.h"
#include "data/store/columns.h"
#include "data/store/connection.h"
#include "data/store/store_dialect.h"
#include "data/store/store_files.h"

#include <QAtomicInt>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <algorithm>
#include <array>
#include <functional>

namespace vajh::StoreSchema {
namespace {

QString integer(QLatin1StringView name)
{
    return StoreDialect::integerColumn(name);
}

QString text(QLatin1StringView name, int size)
{
    return StoreDialect::textColumn(name, size);
}

QString amount(QLatin1StringView name)
{
    return StoreDialect::amountColumn(name);
}

QString table(const QString &name, const QStringList &columns)
{
    return QStringLiteral("CREATE TABLE %1 (%2, %3)")
        .arg(quotedName(name), StoreDialect::autoNumberKey(kRowKey), columns.join(QStringLiteral(", ")));
}

QString requestTable(int year)
{
    using namespace RequestTable;
    return table(requestTableName(year), {integer(kSourceCode), text(kSourceTitle, 250), text(kProjectNumber, 20),
                                          text(kProjectTitle, 255), integer(kRequestNumber), text(kDate, 255),
                                          text(kAccount, 255), text(kBank, 255), text(kBranch, 255), amount(kAmount)});
}

QString creditSourceTable()
{
    using namespace CreditSourceTable;
    return table(kName, {integer(kCode), text(kTitle, 250), integer(kMark)});
}

QString projectTable()
{
    using namespace ProjectTable;
    return table(kName, {integer(kSourceCode), text(kSourceTitle, 250), text(kNumber, 20), text(kTitle, 255),
                         amount(kAbsorbed), integer(kMark), amount(kCredit), amount(kAllocation)});
}

QString fixedInformationTable()
{
    using namespace FixedInformationTable;
    return table(kName,
                 {text(kAccount, 255), text(kBank, 255), text(kBranch, 255), integer(kYear), text(kSecondAccount, 255),
                  text(kSecondBank, 255), text(kSecondBranch, 255), text(kAccountant, 255), text(kCreditOfficer, 255),
                  text(kTreasuryDeputy, 255), text(kTreasurySectionHead, 255), text(kTreasuryCreditOfficer, 255),
                  text(kSpareText, 255), amount(kSpareAmount1), amount(kSpareAmount2), amount(kSpareAmount3),
                  amount(kSpareAmount4), amount(kSpareAmount5), amount(kSpareAmount6)});
}

constexpr std::array<QLatin1StringView, 4> kBaseTableNames{CreditSourceTable::kName, ProjectTable::kName,
                                                           FixedInformationTable::kName, AgencyTable::kName};

struct BaseTable
{
    QString name;
    QString statement;
};

QList<BaseTable> baseTables()
{
    return {
        {CreditSourceTable::kName, creditSourceTable()},
        {ProjectTable::kName, projectTable()},
        {FixedInformationTable::kName, fixedInformationTable()},
        // Agency code -> name, for the main menu's header.
        {AgencyTable::kName,
         table(AgencyTable::kName, {text(AgencyTable::kCode, 50), text(AgencyTable::kAgencyName, 255)})},
    };
}

QString agencyCodeIndexName()
{
    return AgencyTable::kName + QLatin1Char('_') + AgencyTable::kCode;
}

QString agencyCodeIndex()
{
    return QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 (%3)")
        .arg(quotedName(agencyCodeIndexName()), quotedName(AgencyTable::kName), quotedName(AgencyTable::kCode));
}

void run(QSqlQuery &query, const QString &sql)
{
    if (!query.exec(sql))
        throw DataError(query.lastError().text());
}

// What lies at the store's path, judged without opening it with the engine (which could write to it).
enum class FileKind { Missing, Empty, Sqlite, Foreign };

FileKind kindOf(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return FileKind::Missing;
    if (!info.isFile())
        return FileKind::Foreign;
    if (info.size() == 0)
        return FileKind::Empty;
    // The open store is one, and reading its header here would drop the engine's locks on it.
    if (Connection::isOpen() && !Connection::config().isServer() && Connection::namesStoreFile(path))
        return FileKind::Sqlite;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DataError(QStringLiteral("The store '%1' cannot be read: %2").arg(info.absoluteFilePath(), file.errorString()));
    static const QByteArray header("SQLite format 3\0", 16);
    return file.read(header.size()) == header ? FileKind::Sqlite : FileKind::Foreign;
}

// A connection of its own for one creation, closed and removed when it goes out of scope.
class BuildConnection
{
public:
    enum class Mode { Write, Read };
    BuildConnection(const QString &file, Mode mode)
        : m_name(QStringLiteral("vajh-create-%1").arg(s_next.fetchAndAddRelaxed(1)))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(file);
        // A second process completing the same file waits for the first instead of failing.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
        if (mode == Mode::Read)
            Connection::configureReadOnly(db, file);
        if (!db.open())
            throw DataError(QStringLiteral("The store '%1' cannot be created: %2").arg(file, db.lastError().text()));
    }
    ~BuildConnection()
    {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    QSqlDatabase database() const { return QSqlDatabase::database(m_name, false); }

private:
    static inline QAtomicInt s_next;
    QString m_name;
};

// Tests set VAJH_STORE_BUILD_PAUSE_MS to stop a process half way through building the tables.
void pauseForTests()
{
    static const int pause = qEnvironmentVariableIntValue("VAJH_STORE_BUILD_PAUSE_MS");
    if (pause > 0)
        QThread::msleep(pause);
}

// The condition that the table named in `column` of the store's catalogue is one of ours;
// `likeEscape` closes the LIKE pattern where the dialect needs it.
QString namesTableOfOurs(QLatin1StringView column, QLatin1StringView likeEscape)
{
    QString requestPrefix = RequestTable::kNamePrefix;
    requestPrefix.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return QStringLiteral("(%1 IN ('%2', '%3', '%4', '%5') OR %1 LIKE '%6%'%7)")
        .arg(column, CreditSourceTable::kName, ProjectTable::kName, FixedInformationTable::kName, AgencyTable::kName,
             requestPrefix, likeEscape);
}

bool holdsTablesOfOurs(QSqlQuery &query)
{
    run(query, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND ")
                   + namesTableOfOurs(QLatin1String("name"), QLatin1String(" ESCAPE '\\'")));
    return query.next() && query.value(0).toInt() > 0;
}

void createEveryTable(QSqlQuery &query, int lastYear)
{
    for (const BaseTable &base : baseTables()) {
        run(query, base.statement);
        pauseForTests();
    }
    run(query, agencyCodeIndex());
    for (int year = kFirstYear; year <= qMax(kFirstYear, lastYear); ++year) {
        run(query, requestTable(year));
        pauseForTests();
    }
}

// Builds every table in one immediate transaction: another process sees all of them or none, and
// one that holds the write lock first wins. Returns false when the file already held tables of ours.
bool buildTables(const QString &file, int lastYear)
{
    BuildConnection connection(file, BuildConnection::Mode::Write);
    QSqlQuery query(connection.database());
    run(query, QStringLiteral("BEGIN IMMEDIATE"));
    try {
        if (holdsTablesOfOurs(query)) {
            run(query, QStringLiteral("ROLLBACK"));
            return false;
        }
        createEveryTable(query, lastYear);
        run(query, QStringLiteral("COMMIT"));
    } catch (...) {
        query.exec(QStringLiteral("ROLLBACK"));
        throw;
    }
    Connection::useWriteAheadLog(connection.database());
    return true;
}

// Looks without writing, so a store that cannot be written is still found to be one.
bool alreadyAStore(const QString &path)
{
    if (QFileInfo(path).size() == 0)
        return false;
    BuildConnection connection(path, BuildConnection::Mode::Read);
    QSqlQuery query(connection.database());
    return holdsTablesOfOurs(query);
}

// The program's own store is opened once: when `path` is that store, the check is made on the
// program's connection, which the datasets use next, and a store already holding tables of ours
// needs no connection of its own (opening and closing one costs a log check and a checkpoint).
bool isProgramStoreWithTables(const QString &path)
{
    if (Connection::storePath().isEmpty()
        || QFileInfo(path).absoluteFilePath() != QFileInfo(Connection::storePath()).absoluteFilePath())
        return false;
    QSqlQuery query(Connection::database());
    return holdsTablesOfOurs(query);
}

StoreOutcome completeInPlace(const QString &path, int lastYear)
{
    // A store that can be written is looked at inside the write transaction, which also orders two
    // processes completing one empty file.
    if (!Connection::canWrite(path) && alreadyAStore(path))
        return StoreOutcome::Existing;
    return buildTables(path, lastYear) ? StoreOutcome::Completed : StoreOutcome::Existing;
}

// The store is built whole in a side file of the same folder and then renamed into place. The
// rename never replaces a file, so when another process was quicker its store stays and ours goes.
StoreOutcome createBySideFile(const QString &path, int lastYear)
{
    const QFileInfo target(path);
    const QString sidePath = StoreFiles::createSideFile(target.absoluteFilePath(), StoreFiles::Side::Build);
    try {
        buildTables(sidePath, lastYear);
    } catch (...) {
        StoreFiles::removeSideFile(sidePath);
        throw;
    }
    QString error;
    if (FileMoves::renameWithoutReplacing(sidePath, target.absoluteFilePath(), &error)) {
        FileMoves::syncFolder(target.absolutePath());
        return StoreOutcome::Created;
    }
    StoreFiles::removeSideFile(sidePath);
    if (kindOf(path) == FileKind::Missing)
        throw DataError(QStringLiteral("The store '%1' cannot be created: %2").arg(target.absoluteFilePath(), error));
    return prepareStore(path, lastYear);
}

// On the server the tables are built in one transaction under an advisory lock, so two copies
// preparing the same database at once build them once; the server's DDL is transactional.
bool serverHoldsTablesOfOurs(QSqlQuery &query)
{
    run(query,
        QStringLiteral("SELECT count(*) FROM information_schema.tables WHERE table_schema = current_schema() AND ")
            + namesTableOfOurs(QLatin1String("table_name"), {}));
    return query.next() && query.value(0).toInt() > 0;
}

StoreOutcome prepareServerStore(int lastYear)
{
    QSqlQuery query(Connection::database());
    run(query, QStringLiteral("BEGIN"));
    try {
        run(query, QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(StoreDialect::kStoreBuildLock));
        if (serverHoldsTablesOfOurs(query)) {
            run(query, QStringLiteral("ROLLBACK"));
            return StoreOutcome::Existing;
        }
        createEveryTable(query, lastYear);
        run(query, QStringLiteral("COMMIT"));
    } catch (...) {
        query.exec(QStringLiteral("ROLLBACK"));
        throw;
    }
    return StoreOutcome::Created;
}

// The server folds names to lower case; the data layer knows the columns by their own spelling.
QString canonicalName(const QString &name)
{
    for (const QLatin1StringView spelled : {kRowKey, CreditSourceTable::kCode})
        if (name.compare(spelled, Qt::CaseInsensitive) == 0)
            return spelled;
    return name;
}

FieldList serverColumnsOf(const QString &table)
{
    QSqlQuery query(Connection::database());
    query.prepare(QStringLiteral("SELECT column_name, data_type, character_maximum_length, is_identity "
                                 "FROM information_schema.columns WHERE table_schema = current_schema() AND table_name = ? "
                                 "ORDER BY ordinal_position"));
    query.addBindValue(table.toLower());
    if (!query.exec())
        throw DataError(query.lastError().text());
    FieldList fields;
    while (query.next()) {
        const QString name = canonicalName(query.value(0).toString());
        const QString type = query.value(1).toString();
        if (query.value(3).toString() == QLatin1String("YES"))
            fields.append({name, FieldType::AutoNumber, 0});
        else if (type == QLatin1String("integer") || type == QLatin1String("smallint"))
            fields.append({name, FieldType::Integer, 0});
        else if (type == QLatin1String("numeric") || type == QLatin1String("bigint"))
            fields.append({name, FieldType::Amount, 0});
        else
            fields.append({name, FieldType::Text, query.value(2).toInt()});
    }
    return fields;
}

Field fieldFromDeclaration(const QString &name, const QString &declared, bool primaryKey)
{
    const QString type = declared.trimmed().toUpper();
    if (primaryKey && type.startsWith(QLatin1String("INT")))
        return {name, FieldType::AutoNumber, 0};
    if (type.startsWith(QLatin1String("INT")) || type == QLatin1String("LONG"))
        return {name, FieldType::Integer, 0};
    if (type.startsWith(QLatin1String("DECIMAL")) || type.startsWith(QLatin1String("NUMERIC"))
        || type == QLatin1String("BIGINT"))
        return {name, FieldType::Amount, 0};
    static const QRegularExpression sized(QStringLiteral("\\((\\d+)\\)"));
    const QRegularExpressionMatch match = sized.match(type);
    return {name, FieldType::Text, match.hasMatch() ? match.captured(1).toInt() : 0};
}

} // namespace

bool isValidYear(int year)
{
    return year >= 1300 && year <= 1600;
}

QString requestTableName(int year)
{
    return RequestTable::kNamePrefix + QString::number(year);
}

QString quotedName(const QString &name)
{
    return StoreDialect::quotedName(name);
}

QString selectList(const FieldList &fields)
{
    QStringList columns;
    for (const Field &field : fields)
        columns.append(quotedName(field.name));
    return columns.join(QLatin1Char(','));
}

bool isPlainName(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,127}$"));
    return plain.match(name).hasMatch();
}

namespace {

// `lastYear` is asked for only when tables are to be built.
StoreOutcome prepareStoreFor(const QString &path, const std::function<int()> &lastYear)
{
    if (Connection::config().isServer())
        return prepareServerStore(lastYear());
    switch (kindOf(path)) {
    case FileKind::Missing:
        return createBySideFile(path, lastYear());
    case FileKind::Sqlite:
        if (isProgramStoreWithTables(path))
            return StoreOutcome::Existing;
        return completeInPlace(path, lastYear());
    case FileKind::Empty:
        return completeInPlace(path, lastYear());
    case FileKind::Foreign:
        break;
    }
    throw DataError(QStringLiteral("فایل «%1» فایل اطلاعات این برنامه نیست؛ برنامه آن را باز نکرد و به آن دست نزد.")
                        .arg(QFileInfo(path).absoluteFilePath()));
}

} // namespace

StoreOutcome prepareStore(const QString &path, int lastYear)
{
    return prepareStoreFor(path, [lastYear] { return lastYear; });
}

StoreOutcome prepareStore(const QString &path)
{
    // Reading the calendar is the date library's first use, which a start on a ready store does not
    // otherwise need before its first window.
    return prepareStoreFor(path, [] { return PersianDate::currentYear() + 1; });
}

bool createIfMissing(const QString &path, int lastYear)
{
    return prepareStore(path, lastYear) != StoreOutcome::Existing;
}

void ensureTables(const QList<int> &years)
{
    QSqlQuery query(Connection::database());
    for (const BaseTable &base : baseTables()) {
        if (tableExists(base.name))
            continue;
        run(query, base.statement);
        if (base.name == QLatin1String("agencies"))
            run(query, agencyCodeIndex());
    }
    for (int year : years)
        addYear(year);
}

bool addYear(int year)
{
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
    if (Connection::config().isServer()) {
        query.prepare(QStringLiteral("SELECT 1 FROM information_schema.tables WHERE table_schema = current_schema() AND table_name = ?"));
        query.addBindValue(table.toLower());
    } else {
        query.prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type IN ('table','view') AND name = ? COLLATE NOCASE"));
        query.addBindValue(table);
    }
    if (!query.exec())
        throw DataError(query.lastError().text());
    return query.next();
}

QStringList tableNames()
{
    QSqlQuery query(Connection::database());
    const QString sql = Connection::config().isServer()
        ? QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = current_schema() "
                         "AND table_type = 'BASE TABLE' ORDER BY table_name")
        : QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
    if (!query.exec(sql))
        throw DataError(query.lastError().text());
    QStringList names;
    while (query.next())
        names.append(query.value(0).toString());
    return names;
}

int yearOfRequestTable(const QString &table)
{
    static const QRegularExpression yearTable(QStringLiteral("^%1([1-9]\\d{3})$").arg(RequestTable::kNamePrefix),
                                              QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = yearTable.match(table);
    const int year = match.hasMatch() ? match.captured(1).toInt() : 0;
    return isValidYear(year) ? year : 0;
}

QString creationOf(const QString &table)
{
    for (const BaseTable &base : baseTables())
        if (table.compare(base.name, Qt::CaseInsensitive) == 0)
            return base.statement;
    const int year = yearOfRequestTable(table);
    return year > 0 ? requestTable(year) : QString();
}

QList<QPair<QString, QString>> indexCreations()
{
    return {{agencyCodeIndexName(), agencyCodeIndex()}};
}

QStringList tablesOfOurs()
{
    QStringList ours;
    for (const QString &name : tableNames()) {
        const bool base = std::any_of(kBaseTableNames.cbegin(), kBaseTableNames.cend(), [&](QLatin1StringView fixed) {
            return name.compare(fixed, Qt::CaseInsensitive) == 0;
        });
        if (base || yearOfRequestTable(name) > 0)
            ours.append(name);
    }
    return ours;
}

FieldList columnsOf(const QString &table)
{
    if (!isPlainName(table) || !tableExists(table))
        throw DataError(QStringLiteral("The table '%1' does not exist in the store.").arg(table));
    if (Connection::config().isServer())
        return serverColumnsOf(table);
    QSqlQuery query(Connection::database());
    if (!query.exec(QStringLiteral("PRAGMA table_info(%1)").arg(quotedName(table))))
        throw DataError(query.lastError().text());
    FieldList fields;
    while (query.next())
        fields.append(fieldFromDeclaration(query.value(1).toString(), query.value(2).toString(), query.value(5).toInt() > 0));
    return fields;
}

} // namespace vajh::StoreSchema
