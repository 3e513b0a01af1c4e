#include "data/agency/agency_names.h"

#include "data/agency/agency_code.h"
#include "data/services/data_error.h"
#include "data/store/columns.h"
#include "data/store/connection.h"
#include "data/store/dataset.h"
#include "data/store/filter_expression.h"
#include "data/store/store_dialect.h"

#include <QSqlQuery>

namespace vajh::AgencyNames {
namespace {

// Opens the list at the row of one code (blanks around it ignored); false when it is not listed.
bool openAt(Dataset &agencies, const QString &code)
{
    agencies.setTable(AgencyTable::kName);
    agencies.setSort(kRowKey);
    agencies.open();
    agencies.setFilter(AgencyTable::kCode + QStringLiteral(" = ") + FilterExpression::quoted(code.trimmed()));
    agencies.first();
    return agencies.recordCount() > 0;
}

} // namespace

QString nameOf(const QString &code)
{
    Dataset agencies;
    return openAt(agencies, code) ? agencies.text(AgencyTable::kAgencyName) : QString();
}

bool setName(const QString &code, const QString &name)
{
    const QString key = code.trimmed();
    if (key.isEmpty())
        throw DataError(AgencyCode::problemWith(key));
    // Looking the code up and adding it are one write transaction, taken before the look-up, so
    // two copies adding the same code at once never leave two rows.
    StoreDialect::beginWriteOf(AgencyTable::kName);
    try {
        Dataset agencies;
        const bool known = openAt(agencies, key);
        if (known) {
            agencies.edit();
        } else {
            agencies.append();
            agencies.setValue(AgencyTable::kCode, key);
        }
        agencies.setValue(AgencyTable::kAgencyName, name);
        agencies.post();
        Connection::exec(QStringLiteral("COMMIT"));
        return !known;
    } catch (...) {
        QSqlQuery(Connection::database()).exec(QStringLiteral("ROLLBACK"));
        throw;
    }
}

QString headerText(const QString &code, const QString &name)
{
    const QString inner = name.isEmpty() ? code : code + QLatin1Char(' ') + name;
    return QStringLiteral("( نام دستگاه : ") + inner + QStringLiteral(" )");
}

} // namespace vajh::AgencyNames
