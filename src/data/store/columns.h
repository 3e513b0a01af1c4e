#pragma once

#include <QLatin1StringView>

// The names of the store's tables and columns, each spelled once, as the store spells it. Every
// table, dataset, filter and query in the program names its columns through these.
//
// The store matches names without regard to case, so "Cod_manb" and "cod_manb" name one column;
// the constant holds the spelling the store's own tables were made with. A constant converts to
// QString where one is needed and joins QString with "+".
namespace vajh {

// Every table's auto-number row key.
inline constexpr QLatin1StringView kRowKey{"ID"};

// list_manb: the credit sources.
namespace CreditSourceTable {
inline constexpr QLatin1StringView kName{"list_manb"};
inline constexpr QLatin1StringView kCode{"Cod_manb"};
inline constexpr QLatin1StringView kTitle{"onvan_manb"};
// 1 when the absorption report is to include the source, 0 or empty when not.
inline constexpr QLatin1StringView kMark{"tik"};
} // namespace CreditSourceTable

// list_tarh: the projects, each under one credit source.
namespace ProjectTable {
inline constexpr QLatin1StringView kName{"list_tarh"};
// Copies of the credit source's code and title, made when the source is picked.
inline constexpr QLatin1StringView kSourceCode = CreditSourceTable::kCode;
inline constexpr QLatin1StringView kSourceTitle = CreditSourceTable::kTitle;
inline constexpr QLatin1StringView kNumber{"cod_tarh"}; // text, so it sorts as text
inline constexpr QLatin1StringView kTitle{"onvan_tarh"};
inline constexpr QLatin1StringView kAbsorbed{"jazb"};
inline constexpr QLatin1StringView kMark = CreditSourceTable::kMark;
inline constexpr QLatin1StringView kCredit{"atbar"};
inline constexpr QLatin1StringView kAllocation{"takhsis"};
} // namespace ProjectTable

// masolin: the fixed information; the program works with its first row.
namespace FixedInformationTable {
inline constexpr QLatin1StringView kName{"masolin"};
inline constexpr QLatin1StringView kAccount{"sh_hesab"};
inline constexpr QLatin1StringView kBank{"name_bank"};
inline constexpr QLatin1StringView kBranch{"shobe"};
inline constexpr QLatin1StringView kYear{"sal"}; // the fiscal year; names the request table
inline constexpr QLatin1StringView kSecondAccount{"sh_hesab_2"};
inline constexpr QLatin1StringView kSecondBank{"name_bank_2"};
inline constexpr QLatin1StringView kSecondBranch{"shobe_2"};
// The five people who sign the request letter.
inline constexpr QLatin1StringView kAccountant{"temp1"};
inline constexpr QLatin1StringView kCreditOfficer{"temp2"};
inline constexpr QLatin1StringView kTreasuryDeputy{"temp3"};
inline constexpr QLatin1StringView kTreasurySectionHead{"temp4"};
inline constexpr QLatin1StringView kTreasuryCreditOfficer{"temp5"};
// Read with the others; no window shows or writes them.
inline constexpr QLatin1StringView kSpareText{"temp6"};
inline constexpr QLatin1StringView kSpareAmount1{"temp1_1"};
inline constexpr QLatin1StringView kSpareAmount2{"temp2_2"};
inline constexpr QLatin1StringView kSpareAmount3{"temp3_3"};
inline constexpr QLatin1StringView kSpareAmount4{"temp4_4"};
inline constexpr QLatin1StringView kSpareAmount5{"temp5_5"};
inline constexpr QLatin1StringView kSpareAmount6{"temp6_6"};
} // namespace FixedInformationTable

// darkhast_vajh_<year>: the fund request lines of one fiscal year. A request is the lines that
// share a request number; each line repeats the request's header.
namespace RequestTable {
// Followed by the fiscal year's digits (see StoreSchema::requestTableName).
inline constexpr QLatin1StringView kNamePrefix{"darkhast_vajh_"};
inline constexpr QLatin1StringView kSourceCode = CreditSourceTable::kCode;
inline constexpr QLatin1StringView kSourceTitle = CreditSourceTable::kTitle;
inline constexpr QLatin1StringView kProjectNumber = ProjectTable::kNumber;
inline constexpr QLatin1StringView kProjectTitle = ProjectTable::kTitle;
inline constexpr QLatin1StringView kRequestNumber{"sh_darkhast"};
inline constexpr QLatin1StringView kDate{"tarikh"}; // Persian date text, yy/mm/dd
inline constexpr QLatin1StringView kAccount = FixedInformationTable::kAccount;
inline constexpr QLatin1StringView kBank = FixedInformationTable::kBank;
inline constexpr QLatin1StringView kBranch = FixedInformationTable::kBranch;
inline constexpr QLatin1StringView kAmount{"mablagh_darkhasti"};
} // namespace RequestTable

// agencies: agency code -> name, for the main menu's header.
namespace AgencyTable {
inline constexpr QLatin1StringView kName{"agencies"};
inline constexpr QLatin1StringView kCode{"code"};
inline constexpr QLatin1StringView kAgencyName{"name"};
} // namespace AgencyTable

} // namespace vajh
