#pragma once

#include "requests/request_header.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

namespace vajh {

class Dataset;

// The lines of the fund request being written, over the year table's lines dataset: the number F5
// proposes, loading a request, stamping its header onto lines, the save walk and deleting a
// request. A request has no row of its own: it is the lines that share its number, each carrying
// its own copy of the header.
//
// A new request's number becomes its own when its first line is written. That write takes the
// store's write lock on the year table and looks there first: when another clerk has written lines
// under the number since it was proposed, the request is written under the highest number + 1
// instead, its other lines follow, and numberTaken() says so. Two clerks who were both proposed one
// number thus never write their lines into one request, on either store.
class RequestLines : public QObject
{
    Q_OBJECT
public:
    // Takes `lines` over: the numbering rule runs at every line it writes from now on.
    explicit RequestLines(Dataset &lines, QObject *parent = nullptr);
    ~RequestLines() override;
    RequestLines(const RequestLines &) = delete;
    RequestLines &operator=(const RequestLines &) = delete;

    Dataset &lines() const { return m_lines; }

    // Points the lines at the year's table (closed, unfiltered, ordered by number); nothing loaded.
    void useYear(int year);

    // The highest request number of the year + 1 (1 in an empty year), read from the whole year
    // table, which stays open on its last line. Nothing is written: asked again, it gives the same.
    int proposeNumber();
    // Shows the lines of request `number` (opening the lines when closed), the first one current;
    // true when it has lines. A number without lines starts a new request. The lines of the
    // request loaded before are written by the change, as when the cursor leaves them.
    bool load(int number);
    // Closes the lines (an unwritten edit is dropped): no request loaded.
    void unload();
    bool isLoaded() const;
    // The loaded request's number, which its first line may have changed (see numberTaken).
    int loadedNumber() const { return m_loaded.value_or(0); }

    RequestHeader headerOfCurrentLine() const;
    // Puts the current line into edit mode (a new line when the request has none) with `header` on
    // it; it is written when posted or left. A header with the number the request had to give up
    // is stamped with the number it was written under.
    void stamp(const RequestHeader &header);
    // Puts a project on the current line (a new line when the request has none), in edit mode; it is
    // written when posted or left.
    void putProject(const QString &number, const QString &title);
    // Save: the current line gets the header and is written, the zero-amount lines of the whole
    // year are deleted, `beforeWalk` runs, then every line of the request gets the header and is
    // written. True when some line has no project number; it is written all the same.
    bool save(const RequestHeader &header, const std::function<void()> &beforeWalk = {});
    // Deletes every line of request `number`; then nothing is loaded.
    void deleteRequest(int number);
    // Deletes the zero-amount lines of every request of the year (see RequestBook).
    void deleteZeroAmountLines();

    // A line without a project number (empty or "NULL"); no current line counts as one.
    bool currentLineLacksProject() const;
    bool anyLineLacksProject() const;
    // The request's total (RequestBook::lineTotal); DataError, with the too-large message, when it
    // cannot be shown and printed.
    qlonglong total() const;

Q_SIGNALS:
    // Another clerk wrote lines under the number `proposed` before this request's first line was
    // written; the request is written under `given`.
    void numberTaken(int proposed, int given);

private:
    // The insert step of the lines dataset.
    void writeLine(const std::function<void()> &insert);
    // Writes the request's first line under its number, or under the highest + 1 when the number
    // is taken; gives the number written under.
    int claimNumber(int number, const std::function<void()> &insert);
    bool holdsWrittenLineOf(int number) const;

    Dataset &m_lines;
    QPointer<Dataset> m_linesAlive; // the lines may go first, with the window's other children
    std::optional<int> m_loaded;
    // The number another clerk took before the loaded request's first line was written, and the
    // one the request took instead.
    struct Renumbering
    {
        int proposed;
        int given;
    };
    std::optional<Renumbering> m_renumbered;
};

} // namespace vajh
