#include "requests/fund_request_tables.h"

#include "data/store/columns.h"
#include "data/store/dataset.h"
#include "data/store/store_schema.h"

namespace vajh {

FundRequestTables::FundRequestTables()
{
    m_lines = new Dataset(this);
    m_lines->setObjectName(QStringLiteral("darkhast"));
    m_fixedInformation = new Dataset(this);
    m_fixedInformation->setObjectName(QStringLiteral("masolin"));
    m_fixedInformation->setTable(FixedInformationTable::kName);
    // The editor's lines and fixed information are located by key alone: the last write wins, as
    // the clerk who saves a request expects; a line deleted elsewhere still refuses the write.
    m_lines->setUpdateCriteria(Dataset::UpdateCriteria::KeyOnly);
    m_fixedInformation->setUpdateCriteria(Dataset::UpdateCriteria::KeyOnly);
    m_requestNumbers = new Dataset(this);
    m_requestNumbers->setObjectName(QStringLiteral("requestList"));

    m_lines->setTable(StoreSchema::requestTableName(StoreSchema::kFirstYear));
    m_lines->open();
    m_fixedInformation->open();
}

FundRequestTables::~FundRequestTables() = default;

} // namespace vajh
