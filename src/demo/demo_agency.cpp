/*
 * Fills an empty store with a repeatable sample agency inside one transaction on the shared
 * connection: fixed information, credit sources, projects, one year of requests and the agency's
 * name. A single Draw with a fixed seed makes every random choice, and the calls happen in a fixed
 * order, so the same date always yields the same rows. Adding, removing or reordering a draw
 * changes everything drawn after it. The projects made first are reused by writeRequests, which
 * picks each request's lines from them. Any exception rolls back the whole fill.
 */
#include "demo/demo_agency.h"

#include "data/agency/credit_source_list.h"
#include "data/services/data_error.h"
#include "data/store/columns.h"
#include "data/store/connection.h"
#include "data/store/store_schema.h"
#include "movein/store_contents.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>

#include <algorithm>
#include <random>

namespace vajh::DemoAgency {
namespace {

// Fixed so each fill repeats the same sequence of draws.
constexpr std::uint32_t kSeed = 14051214;
// Every amount is a multiple of this.
constexpr qlonglong kMillion = 1'000'000;

// std::mt19937's output is the same everywhere; the standard distributions are not, so the draws
// are made here.
class Draw
{
public:
    explicit Draw(std::uint32_t seed) : m_engine(seed) {}
    // Both ends are inclusive: between(1, 3) is 1 plus the engine's output modulo 3, so 1, 2 or 3.
    // oneOf needs a non-empty list.
    int between(int low, int high) { return low + int(m_engine() % std::uint32_t(high - low + 1)); }
    template <typename T> const T &oneOf(const QList<T> &items) { return items.at(between(0, int(items.size()) - 1)); }

private:
    std::mt19937 m_engine;
};

struct Project
{
    int source;
    QString sourceTitle;
    QString number;
    QString title;
};

struct Account
{
    QString number;
    QString bank;
    QString branch;
};

const Account &account(int which)
{
    // Index 0 is the main account and 1 the second; which must be 0 or 1.
    static const Account accounts[2] = {
        {QStringLiteral("4001061006379823"), QStringLiteral("بانک ملی ایران"), QStringLiteral("شعبه مرکزی")},
        {QStringLiteral("4001061006379831"), QStringLiteral("بانک ملی ایران"), QStringLiteral("شعبه میدان امام")},
    };
    return accounts[which];
}

void run(QSqlQuery &query, const QVariantList &values)
{
    // Values bind positionally, so they must follow the column order given to insertInto.
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw DataError(query.lastError().text());
}

QSqlQuery prepared(const QString &sql)
{
    // Uses the shared connection, so every insert joins fill's transaction.
    QSqlQuery query(Connection::database());
    if (!query.prepare(sql))
        throw DataError(query.lastError().text());
    return query;
}

// "INSERT INTO table (a, b, ...) VALUES (?,?,...)": one bound value per column.
QString insertInto(const QString &table, std::initializer_list<QLatin1StringView> columns)
{
    // With table "t" and columns a and b this gives "INSERT INTO t (a, b) VALUES (?,?)".
    const QStringList names(columns.begin(), columns.end());
    const QStringList marks(names.size(), QStringLiteral("?"));
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(table, names.join(QStringLiteral(", ")), marks.join(QLatin1Char(',')));
}

QString sourceTitle(int code)
{
    for (const CreditSource &source : fixedCreditSources())
        if (source.code == code)
            return source.title;
    // An unknown code gives an empty title.
    return {};
}

void writeFixedInformation(int year)
{
    using namespace FixedInformationTable;
    QSqlQuery query = prepared(
        insertInto(kName, {kAccount, kBank, kBranch, kYear, kSecondAccount, kSecondBank, kSecondBranch, kAccountant,
                           kCreditOfficer, kTreasuryDeputy, kTreasurySectionHead, kTreasuryCreditOfficer}));
    // One row of twelve values, in the same order as the columns listed above.
    run(query, {account(0).number, account(0).bank, account(0).branch, year, account(1).number, account(1).bank,
                account(1).branch, QStringLiteral("محمدرضا کریمی"), QStringLiteral("زهرا احمدی"),
                QStringLiteral("علی‌اکبر موسوی"), QStringLiteral("حسن رضایی"), QStringLiteral("مریم صادقی")});
}

void writeCreditSources()
{
    using namespace CreditSourceTable;
    QSqlQuery query = prepared(insertInto(kName, {kCode, kTitle, kMark}));
    // Each source starts with mark 0.
    for (const CreditSource &source : fixedCreditSources())
        run(query, {source.code, source.title, 0});
}

QList<Project> makeProjects(Draw &draw)
{
    // Sources and how many projects each carries: one large enough for a fifteen-line request.
    const QList<QPair<int, int>> sources{{1, 16}, {18, 10}, {2, 7}, {8, 4}, {21, 3}};
    const QStringList works{
        QStringLiteral("احداث پل"), QStringLiteral("آسفالت راه"), QStringLiteral("بهسازی راه"),
        QStringLiteral("احداث مدرسه ۶ کلاسه"), QStringLiteral("تکمیل خانه بهداشت"), QStringLiteral("مرمت بافت تاریخی"),
        QStringLiteral("لوله‌کشی آب شرب"), QStringLiteral("احداث سالن ورزشی"), QStringLiteral("بازسازی مسجد جامع"),
        QStringLiteral("احداث کتابخانه عمومی"), QStringLiteral("ساماندهی مسیل"), QStringLiteral("روشنایی معابر")};
    const QStringList places{
        QStringLiteral("روستای چشمه‌سفید"), QStringLiteral("دهستان کوهدشت"), QStringLiteral("شهر نورآباد"),
        QStringLiteral("روستای سراب‌دوره"), QStringLiteral("بخش زاغه"), QStringLiteral("شهر الشتر"),
        QStringLiteral("روستای کاکاشرف"), QStringLiteral("شهر فیروزآباد"), QStringLiteral("روستای گل‌گل"),
        QStringLiteral("دهستان رازان"), QStringLiteral("شهر چقابل"), QStringLiteral("روستای بابازید")};
    QList<Project> projects;
    QStringList titles;
    QStringList numbers;
    // There are 40 projects in all. Titles and numbers are redrawn until they are unique across
    // every source, and 144 title pairs leave room for that. A number is the two-digit source code
    // plus two drawn parts: source 1 with 3045 and 512 gives "013045512".
    for (const auto &[code, count] : sources) {
        for (int i = 0; i < count; ++i) {
            QString title;
            do
                title = draw.oneOf(works) + QLatin1Char(' ') + draw.oneOf(places);
            while (titles.contains(title));
            titles.append(title);
            QString number;
            do
                number = QStringLiteral("%1%2%3").arg(code, 2, 10, QLatin1Char('0'))
                             .arg(draw.between(3010, 3090)).arg(draw.between(100, 999));
            while (numbers.contains(number));
            numbers.append(number);
            projects.append({code, sourceTitle(code), number, title});
        }
    }
    return projects;
}

void writeProjects(const QList<Project> &projects, Draw &draw)
{
    using namespace ProjectTable;
    QSqlQuery query = prepared(
        insertInto(kName, {kSourceCode, kSourceTitle, kNumber, kTitle, kAbsorbed, kMark, kCredit, kAllocation}));
    for (const Project &project : projects) {
        // Allocation is 40 to 90 percent of credit, and absorbed is 30 to 100 percent of
        // allocation, each rounded down to whole millions. Credit of 2,345 million at 47 percent
        // gives 1,102,150,000, which becomes 1,102,000,000. Each project uses three draws in this
        // order.
        const qlonglong credit = qlonglong(draw.between(2'000, 80'000)) * kMillion;
        const qlonglong allocation = credit / 100 * draw.between(40, 90) / kMillion * kMillion;
        const qlonglong absorbed = allocation / 100 * draw.between(30, 100) / kMillion * kMillion;
        run(query, {project.source, project.sourceTitle, project.number, project.title, absorbed, 0, credit, allocation});
    }
}

int daysInMonth(int month)
{
    // Months 1 to 6 have 31 days, 7 to 11 have 30, and month 12 here always has 29.
    return month <= 6 ? 31 : month <= 11 ? 30 : 29;
}

QString dateText(int year, int dayOfYear)
{
    // Day 40 of 1403 passes month 1's 31 days and leaves day 9 of month 2, which gives "03/02/09".
    int month = 1;
    while (dayOfYear > daysInMonth(month)) {
        dayOfYear -= daysInMonth(month);
        ++month;
    }
    return QStringLiteral("%1/%2/%3").arg(year % 100, 2, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0'))
        .arg(dayOfYear, 2, 10, QLatin1Char('0'));
}

int dayOfYear(const JalaliDate &date)
{
    // Month 3, day 5 gives 31 + 31 + 5 = 67.
    int days = date.day;
    for (int month = 1; month < date.month; ++month)
        days += daysInMonth(month);
    return days;
}

int writeRequests(const QList<Project> &projects, const JalaliDate &today, Draw &draw, int &lines)
{
    // Creates today's year table when it is missing; addYear throws for a year outside the valid
    // range.
    if (!StoreSchema::tableExists(StoreSchema::requestTableName(today.year)))
        StoreSchema::addYear(today.year);
    using namespace RequestTable;
    QSqlQuery query = prepared(insertInto(StoreSchema::quotedName(StoreSchema::requestTableName(today.year)),
                                          {kSourceCode, kSourceTitle, kProjectNumber, kProjectTitle, kRequestNumber,
                                           kDate, kAccount, kBank, kBranch, kAmount}));

    const int requests = 36;
    // At least 1, so between always has a range even if today's date yields a day count below 1.
    // Sorting the drawn days makes dates rise with request numbers.
    const int lastDay = std::max(1, dayOfYear(today));
    QList<int> days;
    for (int i = 0; i < requests; ++i)
        days.append(draw.between(1, lastDay));
    std::sort(days.begin(), days.end());

    // The repeats weight the choice: source 1 has three chances in eight.
    const QList<int> sources{1, 1, 1, 18, 18, 2, 8, 21};
    for (int number = 1; number <= requests; ++number) {
        // The first request of the large source carries the most lines a request holds.
        const int source = number == 3 ? 1 : draw.oneOf(sources);
        QList<Project> candidates;
        std::copy_if(projects.cbegin(), projects.cend(), std::back_inserter(candidates),
                     [&](const Project &project) { return project.source == source; });
        // Request 3 takes 15 of source 1's 16 projects and skips both draws. Every other request
        // takes between 1 and 15 lines, but never more than its source has.
        const int count = number == 3 ? 15 : draw.between(1, std::min<int>(15, int(candidates.size())));
        // One chance in five to pay into the second account.
        const Account &paidTo = account(draw.between(0, 4) == 0 ? 1 : 0);
        const QString date = dateText(today.year, days.at(number - 1));
        for (int line = 0; line < count; ++line) {
            // takeAt removes the chosen project, so no project appears twice within one request.
            const Project project = candidates.takeAt(draw.between(0, int(candidates.size()) - 1));
            // 50 to 3,000 million plus up to nine hundred-thousands: 120 and 4 give 120,400,000.
            const qlonglong amount = qlonglong(draw.between(50, 3'000)) * kMillion + qlonglong(draw.between(0, 9)) * 100'000;
            run(query, {source, project.sourceTitle, project.number, project.title, number, date, paidTo.number,
                        paidTo.bank, paidTo.branch, amount});
            // Adds to the caller's counter, which the caller must start at its initial value.
            ++lines;
        }
    }
    return requests;
}

void writeAgencyName()
{
    using namespace AgencyTable;
    // Deleting the code's row first leaves exactly one row for it after the insert.
    QSqlQuery remove = prepared(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(kName, kCode));
    run(remove, {agencyCode()});
    QSqlQuery insert = prepared(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)").arg(kName, kCode, kAgencyName));
    run(insert, {agencyCode(), QStringLiteral("اداره کل نوسازی مدارس استان")});
}

} // namespace

QString agencyCode()
{
    return QStringLiteral("2143");
}

Counts fill(const JalaliDate &today)
{
    QSqlDatabase db = Connection::database();
    if (!db.transaction())
        throw DataError(db.lastError().text());
    try {
        // The check runs inside the try, so refusing a store that already holds data also rolls
        // back the empty transaction.
        if (StoreContents::holdsData())
            throw DataError(QStringLiteral("بانک داده دارد؛ داده‌های نمونه فقط در بانک خالی نوشته می‌شود."));
        Draw draw(kSeed);
        Counts counts;
        writeFixedInformation(today.year);
        // Emptied first so the fixed list is the table's only content.
        Connection::exec(QStringLiteral("DELETE FROM ") + CreditSourceTable::kName);
        writeCreditSources();
        const QList<Project> projects = makeProjects(draw);
        writeProjects(projects, draw);
        counts.projects = int(projects.size());
        counts.requests = writeRequests(projects, today, draw, counts.requestLines);
        // Written only when the store has the agencies table.
        if (StoreSchema::tableExists(AgencyTable::kName))
            writeAgencyName();
        if (!db.commit())
            throw DataError(db.lastError().text());
        return counts;
    } catch (...) {
        // Undoes every insert and any request table created, then rethrows unchanged.
        db.rollback();
        throw;
    }
}

} // namespace vajh::DemoAgency
