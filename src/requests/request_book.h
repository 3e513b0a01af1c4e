#pragma once

#include <QString>

#include <optional>

namespace vajh {

class Dataset;

// The parts of writing fund requests that need no window: the store's two fixed listing queries,
// the date completion of the header's date box, line totals and the removal of zero-amount lines.
// The lines of the request being written follow the rules of RequestLines.
namespace RequestBook {

// The year's distinct requests (number, date, source code, source title) in ascending number.
QString requestListSql(int year);
// Points `list` at the year's distinct requests and opens it; throws DataError.
void openRequestList(Dataset &list, int year);
// The distinct pairs of project number and title over every credit source, by project number.
QString distinctProjectsSql();
// Points `list` at the distinct projects (it opens when the caller opens it).
void useDistinctProjects(Dataset &list);

// What the date box holds after Enter. `today` is today's date as yy/mm/dd, `year` the fiscal year
// (its last two digits are used). `tooLong` asks for the message about too many characters.
struct CompletedDate
{
    QString text;
    bool tooLong = false;
};
CompletedDate completeDate(const QString &typed, const QString &today, const QString &year);

// A line's project number counts as missing when empty or the text "NULL".
bool isMissingProject(const QString &projectNumber);

// The sum of the amounts of the lines the dataset shows (an empty amount counts 0); no value when
// the sum leaves the 18 digits an amount holds.
std::optional<qlonglong> lineTotal(const Dataset &lines);
// The message for a total that does not fit 18 digits.
QString totalTooLargeMessage();

// Deletes every zero-amount line of the dataset's whole table, then sets the dataset's filter back
// and goes to its first line. Lines with an empty amount stay. Throws DataError.
void deleteZeroAmountLines(Dataset &lines);

} // namespace RequestBook
} // namespace vajh
