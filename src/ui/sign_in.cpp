/*
 * Builds a SignIn from an agency code, reading its name and the fiscal year through the store.
 */
#include "ui/sign_in.h"

#include "data/agency/agency_names.h"
#include "reports/report_documents.h"

namespace vajh {

SignIn SignIn::of(const QString &agencyCode)
{
    return {agencyCode, AgencyNames::headerText(agencyCode, AgencyNames::nameOf(agencyCode)),
            ReportDocuments::storeFiscalYear()};
}

} // namespace vajh
