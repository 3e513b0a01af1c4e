#include "requests/request_lines.h"

#include "data/store/columns.h"
#include "data/store/connection.h"
#include "data/store/dataset.h"
#include "data/store/store_dialect.h"
#include "data/store/store_schema.h"
#include "requests/request_book.h"

#include <QSqlDatabase>
#include <QSqlQuery>

namespace vajh {
namespace {

QString numberFilter(int number)
{
    return RequestTable::kRequestNumber + QStringLiteral(" = ") + QString::number(number);
}

// Reads of the year table inside the write lock, so they see every other clerk's written lines.
bool storeHoldsLinesOf(const QString &table, int number)
{
    return Connection::valueOf(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ?")
                                   .arg(StoreSchema::quotedName(table), StoreSchema::quotedName(RequestTable::kRequestNumber)),
                               {number})
               .toLongLong()
        > 0;
}

int highestNumberIn(const QString &table)
{
    return Connection::valueOf(QStringLiteral("SELECT coalesce(max(%2), 0) FROM %1")
                                   .arg(StoreSchema::quotedName(table), StoreSchema::quotedName(RequestTable::kRequestNumber)))
        .toInt();
}

} // namespace

RequestLines::RequestLines(Dataset &lines, QObject *parent) : QObject(parent), m_lines(lines), m_linesAlive(&lines)
{
    m_lines.setInsertStep([this](const std::function<void()> &insert) { writeLine(insert); });
}

RequestLines::~RequestLines()
{
    if (m_linesAlive)
        m_lines.setInsertStep({});
}

void RequestLines::useYear(int year)
{
    unload();
    m_lines.setTable(StoreSchema::requestTableName(year));
    m_lines.setFilter(QString());
    m_lines.setSort(RequestTable::kRequestNumber);
}

int RequestLines::proposeNumber()
{
    unload();
    m_lines.setFilter(QString());
    m_lines.open();
    m_lines.setSort(RequestTable::kRequestNumber);
    m_lines.last();
    return m_lines.recordCount() > 0 ? m_lines.value(RequestTable::kRequestNumber).toInt() + 1 : 1;
}

bool RequestLines::load(int number)
{
    m_lines.open();
    // The change of filter writes a line of the request loaded before, under that request's rules.
    m_lines.setFilter(numberFilter(number));
    m_loaded = number;
    m_renumbered.reset();
    if (m_lines.recordCount() == 0)
        return false;
    m_lines.first();
    return true;
}

void RequestLines::unload()
{
    m_lines.close();
    m_loaded.reset();
    m_renumbered.reset();
}

bool RequestLines::isLoaded() const
{
    return m_loaded && m_lines.isOpen();
}

RequestHeader RequestLines::headerOfCurrentLine() const
{
    return RequestHeader::ofCurrentLine(m_lines);
}

void RequestLines::stamp(const RequestHeader &header)
{
    RequestHeader stamped = header;
    if (m_renumbered && stamped.number == m_renumbered->proposed)
        stamped.number = m_renumbered->given;
    stamped.stampOnto(m_lines);
}

void RequestLines::putProject(const QString &number, const QString &title)
{
    m_lines.edit(); // a new line when there is none
    m_lines.setValue(RequestTable::kProjectNumber, number);
    m_lines.setValue(RequestTable::kProjectTitle, title);
}

bool RequestLines::save(const RequestHeader &header, const std::function<void()> &beforeWalk)
{
    stamp(header);
    m_lines.next(); // writes the line
    deleteZeroAmountLines();
    if (beforeWalk)
        beforeWalk();
    // Every line gets the header and is written, with or without a project number.
    bool lacksProject = false;
    for (m_lines.first(); !m_lines.eof(); m_lines.next()) {
        lacksProject = lacksProject || currentLineLacksProject();
        stamp(header);
    }
    if (m_lines.state() != Dataset::State::Browse)
        m_lines.post(); // the last line (next() at the end stays on it)
    return lacksProject;
}

void RequestLines::deleteRequest(int number)
{
    m_lines.setFilter(numberFilter(number));
    while (m_lines.recordCount() > 0) {
        m_lines.first();
        m_lines.remove();
    }
    unload();
}

void RequestLines::deleteZeroAmountLines()
{
    RequestBook::deleteZeroAmountLines(m_lines);
}

bool RequestLines::currentLineLacksProject() const
{
    return m_lines.currentRow() < 0 || RequestBook::isMissingProject(m_lines.text(RequestTable::kProjectNumber));
}

bool RequestLines::anyLineLacksProject() const
{
    const int column = m_lines.fieldIndex(RequestTable::kProjectNumber);
    for (int row = 0; row < m_lines.rowCount(); ++row)
        if (RequestBook::isMissingProject(m_lines.valueAt(row, column).toString()))
            return true;
    return false;
}

qlonglong RequestLines::total() const
{
    return RequestBook::lineTotal(m_lines);
}

// ---------------------------------------------------------------------------------------------
// Numbering at the first line

void RequestLines::writeLine(const std::function<void()> &insert)
{
    const QVariant stamped = m_lines.value(RequestTable::kRequestNumber);
    if (!m_loaded || stamped.isNull()) {
        insert();
        return;
    }
    int number = stamped.toInt();
    // A line stamped before the request had to give its number up follows the request.
    if (m_renumbered && number == m_renumbered->proposed) {
        number = m_renumbered->given;
        m_lines.setValue(RequestTable::kRequestNumber, number);
    }
    // Only the request's first line takes its number: one already written holds it. A number typed
    // over the loaded one is the clerk's own choice and is written as it stands.
    if (number != *m_loaded || holdsWrittenLineOf(number)) {
        insert();
        return;
    }
    const int given = claimNumber(number, insert);
    if (given == number)
        return;
    m_renumbered = Renumbering{number, given};
    m_loaded = given;
    if (m_lines.filter() == numberFilter(number))
        m_lines.replaceFilterKeepingRows(numberFilter(given)); // the request's lines all are new or under `given`
    Q_EMIT numberTaken(number, given);
}

int RequestLines::claimNumber(int number, const std::function<void()> &insert)
{
    const QString table = m_lines.tableName();
    StoreDialect::beginWriteOf(table);
    int given = number;
    try {
        if (storeHoldsLinesOf(table, number)) {
            given = highestNumberIn(table) + 1;
            m_lines.setValue(RequestTable::kRequestNumber, given);
        }
        insert();
        Connection::exec(QStringLiteral("COMMIT"));
    } catch (...) {
        QSqlQuery(Connection::database()).exec(QStringLiteral("ROLLBACK"));
        // The line stays unwritten, as the clerk stamped it.
        if (given != number)
            m_lines.setValue(RequestTable::kRequestNumber, number);
        throw;
    }
    return given;
}

bool RequestLines::holdsWrittenLineOf(int number) const
{
    const int key = m_lines.fieldIndex(kRowKey);
    const int column = m_lines.fieldIndex(RequestTable::kRequestNumber);
    for (int row = 0; row < m_lines.rowCount(); ++row)
        if (!m_lines.isNullAt(row, key) && !m_lines.isNullAt(row, column) && m_lines.numberAt(row, column) == number)
            return true;
    return false;
}

} // namespace vajh
