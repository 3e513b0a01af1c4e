#pragma once

#include <QString>
#include <QVariantList>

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

// The total of a request: its line amounts as countedAmount reads them (empty counts 0), added
// exactly, as the 64-bit integer the letter prints and words. Throws DataError with
// amountTooLargeMessage when an amount has more than eighteen digits or the total leaves 64 bits.
qlonglong requestTotal(const QVariantList &amounts);
// The total of the lines the dataset shows, as requestTotal.
qlonglong lineTotal(const Dataset &lines);

// Deletes every zero-amount line of the dataset's whole table, then sets the dataset's filter back
// and goes to its first line. Lines with an empty amount stay. Throws DataError.
void deleteZeroAmountLines(Dataset &lines);

} // namespace RequestBook
} // namespace vajh
