#pragma once

#include <QStringList>

namespace vajh {

// What the store of the shared connection holds, as moving in and the demo data see it.
namespace StoreContents {

// list_manb, list_tarh and masolin: the tables of the agency's data that every store has.
QStringList fixedTables();

// The tables that carry the agency's data: list_manb, list_tarh, masolin and every request table.
QStringList dataTables();

// True when the agency's data is there: a project, the fixed information or a request line.
// list_manb does not count, since the credit source register writes it anew on every showing.
bool holdsData();

} // namespace StoreContents
} // namespace vajh
