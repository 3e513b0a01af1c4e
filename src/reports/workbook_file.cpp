/*
 * Turns a ReportSheet into the bytes of an .xlsx workbook and puts them at a path only when they
 * are complete. write calls makeBytes, which makes a temporary folder; buildWorkbook has
 * libxlsxwriter write the workbook there through WorkbookBuilder, and readWhole reads the file
 * back and checks it is a whole zip. putInPlace then replaces the target through QSaveFile. Every
 * step returns an empty string on success or a reason, and the first reason stops the chain.
 * WorkbookBuilder keeps the first libxlsxwriter error it meets and caches one format per row kind,
 * shape and cell flags.
 */
#include "reports/workbook_file.h"

#include "data/services/amount.h"
#include "data/services/data_error.h"
#include "data/services/library_on_demand.h"
#include "data/services/support_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QTemporaryDir>

#include <xlsxwriter.h>

// Every libxlsxwriter call goes through VAJH_LIBXLSXWRITER, which can throw the DataError that
// makeBytes catches when the library is missing.
#define XLSX(name) VAJH_LIBXLSXWRITER(name)

namespace vajh::WorkbookFile {
namespace {

constexpr lxw_color_t kBandFill = 0xF2F2F2; // the documents' grey bands
// Values for format_set_reading_order: 1 is left-to-right and 2 is right-to-left.
constexpr uint8_t kReadLeftToRight = 1;
constexpr uint8_t kReadRightToLeft = 2;
// Column widths in character units. setColumnWidths clamps each column to this range.
constexpr double kNarrowest = 8;
constexpr double kWidest = 60;

// Puts a comma before every third digit, counting from the right, and keeps any leading minus. For
// example, "-1234567" is stripped to "1234567", gets commas at 4 and then 1, and comes back as
// "-1,234,567".
QString groupedDigits(const QString &digits)
{
    const bool negative = digits.startsWith(QLatin1Char('-'));
    QString result = negative ? digits.mid(1) : digits;
    for (qsizetype at = result.size() - 3; at > 0; at -= 3)
        result.insert(at, QLatin1Char(','));
    return negative ? QLatin1Char('-') + result : result;
}

// An amount a spreadsheet holds exactly as a number.
bool fitsNumber(const QString &digits)
{
    // Only digits count against the limit, so "-123" counts 3.
    const qsizetype count = digits.size() - (digits.startsWith(QLatin1Char('-')) ? 1 : 0);
    return count <= kSpreadsheetDigits;
}

// How the cell shows in the sheet, beside its row's look.
enum class Shape { Text, Number, AmountNumber, AmountText };

// A Number cell that has too many digits when printed falls back to AmountText, as an oversized
// Amount does, so it is written as grouped text instead of a rounded number.
Shape shapeOf(const SheetCell &cell)
{
    switch (cell.kind) {
    case SheetCell::Kind::Number: return fitsNumber(QString::number(cell.number)) ? Shape::Number : Shape::AmountText;
    case SheetCell::Kind::Amount: return fitsNumber(cell.text) ? Shape::AmountNumber : Shape::AmountText;
    default: return Shape::Text;
    }
}

QString shownText(const SheetCell &cell)
{
    switch (cell.kind) {
    case SheetCell::Kind::Number: return QString::number(cell.number);
    case SheetCell::Kind::Amount: return groupedDigits(cell.text);
    default: return cell.text;
    }
}

// A worksheet name Excel takes: at most 31 characters, none of []:*?/\ and no apostrophe at the ends.
QString sheetName(const ReportSheet &sheet)
{
    // Each forbidden or control character becomes a blank, and simplified() then folds runs of
    // blanks. For example, "a/b" becomes "a b". An all-forbidden title falls back to the sheet's
    // name, cut to 31.
    QString name = sheet.title;
    static const QString forbidden = QStringLiteral("[]:*?/\\");
    for (QChar &c : name)
        if (forbidden.contains(c) || c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    name = name.simplified().left(31);
    while (name.startsWith(QLatin1Char('\'')))
        name.remove(0, 1);
    while (name.endsWith(QLatin1Char('\'')))
        name.chop(1);
    return name.trimmed().isEmpty() ? sheet.name.left(31) : name.trimmed();
}

class WorkbookBuilder
{
public:
    // Holds a reference to `sheet`, so the builder must not outlive it. Call build once per
    // workbook.
    WorkbookBuilder(const ReportSheet &sheet, lxw_workbook *book) : m_sheet(sheet), m_book(book) {}

    // The first error met, LXW_NO_ERROR when every step succeeded.
    lxw_error build(const QDateTime &created)
    {
        const QByteArray title = m_sheet.title.toUtf8();
        // `title` must stay alive until workbook_set_properties has taken the pointer set below.
        // Fields left zeroed are not set in the file.
        lxw_doc_properties properties{};
        properties.title = const_cast<char *>(title.constData());
        properties.created = created.toSecsSinceEpoch();
        check(XLSX(workbook_set_properties)(m_book, &properties));

        const QByteArray name = sheetName(m_sheet).toUtf8();
        // A worksheet that cannot be added ends the build at once, because every later step needs
        // m_worksheet.
        m_worksheet = XLSX(workbook_add_worksheet)(m_book, name.constData());
        if (!m_worksheet)
            return LXW_ERROR_MEMORY_MALLOC_FAILED;
        XLSX(worksheet_right_to_left)(m_worksheet);
        setUpPages();
        setColumnWidths();
        // The loop stops at the first failed write, so later rows are not attempted after an
        // error.
        for (int row = 0; row < m_sheet.rows.size() && m_error == LXW_NO_ERROR; ++row)
            writeRow(row, m_sheet.rows[row]);
        return m_error;
    }

private:
    // Only the first error is kept. Later successes or failures never overwrite it, so build
    // reports the original cause.
    void check(lxw_error error)
    {
        if (m_error == LXW_NO_ERROR)
            m_error = error;
    }

    // Printed as the document: its paper's orientation, the width of one page, the column
    // headers on every page, and frozen above the rows on screen.
    void setUpPages()
    {
        // libxlsxwriter's paper index for A4.
        constexpr uint8_t kA4 = 9;
        XLSX(worksheet_set_paper)(m_worksheet, kA4);
        if (m_sheet.orientation == QPageLayout::Landscape)
            XLSX(worksheet_set_landscape)(m_worksheet);
        // One page wide, with 0 pages high meaning as many pages as the rows need.
        XLSX(worksheet_fit_to_pages)(m_worksheet, 1, 0);
        // Only the first Columns row is repeated and frozen. Panes freeze below it, so the header
        // row and any heading lines above it stay on screen.
        for (int row = 0; row < m_sheet.rows.size(); ++row) {
            if (m_sheet.rows[row].kind == SheetRow::Kind::Columns) {
                check(XLSX(worksheet_repeat_rows)(m_worksheet, lxw_row_t(row), lxw_row_t(row)));
                XLSX(worksheet_freeze_panes)(m_worksheet, lxw_row_t(row + 1), 0);
                return;
            }
        }
    }

    // Wide enough for the longest text of the column (headings run on over the columns beside them).
    void setColumnWidths()
    {
        // Heading rows are skipped because their long text spills over into the empty cells beside
        // it. Columns beyond columnCount are ignored.
        QVector<qsizetype> longest(m_sheet.columnCount, 0);
        for (const SheetRow &row : m_sheet.rows) {
            if (row.kind == SheetRow::Kind::Heading)
                continue;
            for (int column = 0; column < row.cells.size() && column < longest.size(); ++column)
                longest[column] = qMax(longest[column], shownText(row.cells[column]).size());
        }
        // Each width is the longest shown text plus 3, clamped to 8..60. For example, 12
        // characters gives 15, 2 gives 8 and 80 gives 60.
        for (int column = 0; column < longest.size(); ++column)
            check(XLSX(worksheet_set_column)(m_worksheet, lxw_col_t(column), lxw_col_t(column),
                                             qBound(kNarrowest, double(longest[column]) + 3, kWidest), nullptr));
    }

    lxw_format *formatFor(SheetRow::Kind rowKind, const SheetCell &cell, Shape shape)
    {
        // The key packs the row kind in the hundreds, the shape in the tens, centred as 2 and
        // left-to-right as 1. For example, a centred AmountNumber (shape 2) gets rowKind*100+22.
        // Equal keys share one format.
        const int key = int(rowKind) * 100 + int(shape) * 10 + (cell.centred ? 2 : 0) + (cell.leftToRight ? 1 : 0);
        if (lxw_format *known = m_formats.value(key))
            return known;
        lxw_format *format = XLSX(workbook_add_format)(m_book);
        if (!format)
            return nullptr;
        // Heading and GroupHeader rows get bold type only, with no border. Columns rows also wrap.
        // Columns, GroupTotal and Total rows get the grey band. All except the headings get a thin
        // border.
        switch (rowKind) {
        case SheetRow::Kind::Heading:
        case SheetRow::Kind::GroupHeader: XLSX(format_set_bold)(format); break;
        case SheetRow::Kind::Columns: XLSX(format_set_text_wrap)(format); [[fallthrough]];
        case SheetRow::Kind::GroupTotal:
        case SheetRow::Kind::Total:
            XLSX(format_set_bold)(format);
            XLSX(format_set_bg_color)(format, kBandFill);
            [[fallthrough]];
        case SheetRow::Kind::Data: XLSX(format_set_border)(format, LXW_BORDER_THIN); break;
        }
        if (rowKind == SheetRow::Kind::Heading)
            XLSX(format_set_font_size)(format, 12);
        if (shape == Shape::AmountNumber)
            XLSX(format_set_num_format)(format, "#,##0");
        if (cell.centred)
            XLSX(format_set_align)(format, LXW_ALIGN_CENTER);
        // Vertical centring is added on top of any horizontal alignment, and both apply.
        XLSX(format_set_align)(format, LXW_ALIGN_VERTICAL_CENTER);
        // Reading order is set only for real text cells. Amounts written as text keep the sheet's
        // right-to-left default.
        if (shape == Shape::Text && cell.kind == SheetCell::Kind::Text)
            XLSX(format_set_reading_order)(format, cell.leftToRight ? kReadLeftToRight : kReadRightToLeft);
        // The formats belong to the workbook, so the cache holds pointers that are valid only
        // until the workbook is closed.
        m_formats.insert(key, format);
        return format;
    }

    void writeRow(int index, const SheetRow &row)
    {
        const auto r = lxw_row_t(index);
        for (int column = 0; column < row.cells.size(); ++column) {
            const SheetCell &cell = row.cells[column];
            const auto c = lxw_col_t(column);
            const Shape shape = shapeOf(cell);
            lxw_format *format = formatFor(row.kind, cell, shape);
            // A failed format allocation stops this row. check records the error, and build's loop
            // then stops further rows.
            if (!format) {
                check(LXW_ERROR_MEMORY_MALLOC_FAILED);
                return;
            }
            switch (cell.kind) {
            case SheetCell::Kind::Empty:
                // Rows in frames stay framed across their empty cells.
                if (row.kind != SheetRow::Kind::Heading && row.kind != SheetRow::Kind::GroupHeader)
                    check(XLSX(worksheet_write_blank)(m_worksheet, r, c, format));
                break;
            case SheetCell::Kind::Number:
            case SheetCell::Kind::Amount:
                if (shape == Shape::AmountText) {
                    check(
                        XLSX(worksheet_write_string)(m_worksheet, r, c, shownText(cell).toUtf8().constData(), format));
                } else {
                    // At most fifteen digits: the double holds them exactly.
                    const qlonglong value = cell.kind == SheetCell::Kind::Number ? cell.number : cell.text.toLongLong();
                    check(XLSX(worksheet_write_number)(m_worksheet, r, c, double(value), format));
                }
                break;
            case SheetCell::Kind::Text:
                check(XLSX(worksheet_write_string)(m_worksheet, r, c, cell.text.toUtf8().constData(), format));
                break;
            }
        }
    }

    const ReportSheet &m_sheet;
    lxw_workbook *m_book;
    lxw_worksheet *m_worksheet = nullptr;
    lxw_error m_error = LXW_NO_ERROR;
    QHash<int, lxw_format *> m_formats;
};

// The library's own message for an error code, shown inside the clerk's message.
QString engineText(lxw_error error)
{
    return QString::fromUtf8(XLSX(lxw_strerror)(error));
}

// Builds the workbook into `side`; empty when it was made, otherwise why not.
QString buildWorkbook(const ReportSheet &sheet, const QString &side, const QString &tmpFolder, const QDateTime &created)
{
    const QByteArray sideName = QFile::encodeName(side);
    // Non-const because options.tmpdir takes a char pointer. The library's working files then go
    // into the same temporary folder as the workbook.
    QByteArray tmpName = QFile::encodeName(tmpFolder);
    lxw_workbook_options options{};
    options.tmpdir = tmpName.data();
    lxw_workbook *book = XLSX(workbook_new_opt)(sideName.constData(), &options);
    if (!book)
        return QStringLiteral("کتاب اکسل ساخته نشد (%1)").arg(engineText(LXW_ERROR_CREATING_XLSX_FILE));
    const lxw_error built = WorkbookBuilder(sheet, book).build(created);
    // Closed in every case: closing writes the file and frees the workbook.
    const lxw_error closed = XLSX(workbook_close)(book);
    // An error from building takes priority over one from closing, since closing a half-built
    // workbook may fail only as a result.
    const lxw_error error = built != LXW_NO_ERROR ? built : closed;
    if (error != LXW_NO_ERROR)
        return QStringLiteral("کتاب اکسل ساخته نشد (%1)").arg(engineText(error));
    return {};
}

// Reads back what the library wrote: a whole zip container, or why not.
QString readWhole(const QString &side, QByteArray &bytes)
{
    QFile file(side);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("کتاب اکسل خوانده نشد (%1)").arg(file.errorString());
    bytes = file.readAll();
    // A short read is caught by comparing the bytes read with the file's size.
    if (file.error() != QFileDevice::NoError || bytes.size() != file.size())
        return QStringLiteral("کتاب اکسل خوانده نشد (%1)").arg(file.errorString());
    // A zip file starts with a local header and ends with its central directory's end record.
    static const QByteArray start("PK\x03\x04", 4);
    static const QByteArray endRecord("PK\x05\x06", 4);
    // The end record is at least 22 bytes and may be followed by a comment of up to 65535 bytes,
    // so it must lie within the last 22+65535 bytes. For example, in a 10,000-byte file with no
    // comment, it sits at 9,978.
    constexpr qsizetype kEndRecordSize = 22;
    constexpr qsizetype kLongestComment = 0xFFFF;
    const qsizetype end = bytes.lastIndexOf(endRecord);
    if (!bytes.startsWith(start) || end < 0 || end + kEndRecordSize > bytes.size()
        || end < bytes.size() - kEndRecordSize - kLongestComment)
        return QStringLiteral("کتاب اکسل کامل نیست");
    return {};
}

// The workbook's bytes, or why they could not be made. The library writes into a folder of its
// own (its parts and the workbook), removed with it.
QString makeBytes(const ReportSheet &sheet, const QDateTime &created, QByteArray &bytes)
{
    // The folder and everything the library wrote are removed when `folder` goes out of scope,
    // which is after readWhole has copied the bytes.
    const QTemporaryDir folder(QDir(QDir::tempPath()).filePath(QStringLiteral("vajh-workbook-XXXXXX")));
    if (!folder.isValid())
        return QStringLiteral("پوشه موقت ساخته نشد (%1)").arg(folder.errorString());
    const QString side = folder.filePath(QStringLiteral("workbook.xlsx"));
    try {
        const QString reason = buildWorkbook(sheet, side, folder.path(), created);
        return reason.isEmpty() ? readWhole(side, bytes) : reason;
    } catch (const DataError &failure) {
        return failure.message(); // the library itself is missing
    }
}

// Puts the bytes in place of `path` through a side file beside it, renamed over it only when every
// byte is written; empty when done, otherwise why not.
QString putInPlace(const QString &path, const QByteArray &bytes)
{
    // QSaveFile writes to a temporary file next to `path`, and commit renames it over `path`.
    // Until commit, `path` keeps its old content.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    if (file.write(bytes) != bytes.size() || !file.flush() || file.error() != QFileDevice::NoError
        || file.size() != bytes.size()) {
        const QString reason = file.errorString();
        // Cancelling makes the save file discard the partial side file instead of renaming it.
        file.cancelWriting();
        return reason;
    }
    if (!file.commit())
        return file.errorString();
    return {};
}

} // namespace

// Success and failure are both logged with the path. The clerk's message shows only the file name,
// followed by the reason from the failing step.
bool write(const ReportSheet &sheet, const QString &path, const QDateTime &created, QString *error)
{
    QByteArray bytes;
    QString reason = makeBytes(sheet, created, bytes);
    if (reason.isEmpty())
        reason = putInPlace(path, bytes);
    if (reason.isEmpty()) {
        SupportLog::fileWritten(path);
        return true;
    }
    SupportLog::fileNotWritten(path, reason);
    if (error)
        *error = QStringLiteral("فایل \"%1\" نوشته نشد: %2").arg(QFileInfo(path).fileName(), reason);
    return false;
}

} // namespace vajh::WorkbookFile
