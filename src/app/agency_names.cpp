/*
 * Reads and writes an agency's name in the agencies table by its code, and formats the two into a
 * header line. Both lookups go through openAt, which opens a fresh local table filtered to the
 * trimmed code and takes the first row by ID when a code is listed more than once.
 */
#include "app/agency_names.h"

#include "data/data_error.h"
#include "data/dataset.h"
#include "data/filter_expression.h"

namespace vajh::AgencyNames {
namespace {

// Opens the list at the row of one code (blanks around it ignored); false when it is not listed.
bool openAt(Dataset &agencies, const QString &code)
{
    agencies.setTable(QStringLiteral("agencies"));
    agencies.setSort(QStringLiteral("ID"));
    agencies.open();
    agencies.setFilter(QStringLiteral("code = ") + FilterExpression::quoted(code.trimmed()));
    agencies.first();
    return agencies.recordCount() > 0;
}

} // namespace

QString nameOf(const QString &code)
{
    Dataset agencies;
    return openAt(agencies, code) ? agencies.text(QStringLiteral("name")) : QString();
}

bool setName(const QString &code, const QString &name)
{
    const QString key = code.trimmed();
    // An empty or blank code is refused before any table is opened.
    if (key.isEmpty())
        throw DataError(QStringLiteral("The agency code must not be empty."));
    Dataset agencies;
    const bool known = openAt(agencies, key);
    if (known) {
        agencies.edit();
    } else {
        agencies.append();
        agencies.setValue(QStringLiteral("code"), key);
    }
    agencies.setValue(QStringLiteral("name"), name);
    agencies.post();
    // True only when a new row was added for the code.
    return !known;
}

QString headerText(const QString &code, const QString &name)
{
    // Example: code 12 with no name puts just 12 between the brackets.
    const QString inner = name.isEmpty() ? code : code + QLatin1Char(' ') + name;
    return QStringLiteral("( نام دستگاه : ") + inner + QStringLiteral(" )");
}

} // namespace vajh::AgencyNames
