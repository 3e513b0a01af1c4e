#pragma once

#include "data/services/persian_date.h"

#include <QString>

namespace vajh {

// A realistic agency for trying the program, taking pictures and timing it: fixed information with
// two accounts and five signatories, the credit sources of a new store, some forty projects with
// credit, allocation and absorbed amounts, and a year of fund requests up to `today`. Seeded, so the
// same day always gives the same store.
namespace DemoAgency {

// The agency code whose name the demo writes for the main menu's header.
QString agencyCode();

struct Counts
{
    int projects = 0;
    int requests = 0;
    int requestLines = 0;
};

// Fills the store of the shared connection in one transaction. Refused (DataError, in Persian) when
// the store already holds the agency's data.
Counts fill(const JalaliDate &today);

} // namespace DemoAgency
} // namespace vajh
