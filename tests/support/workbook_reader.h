/*
 * Reads back an .xlsx a test produced so its cells can be checked exactly. open() pulls the XML
 * parts out through the unzip program, then parses them in a fixed order: the workbook for the
 * first sheet's name, the shared strings, the styles into a list indexed by style number, and last
 * the first worksheet. That order is needed because a sheet cell looks up its text by
 * shared-string index and its format by style index, and both lists must be filled first. Cells go
 * into a map keyed by zero-based row and column, while the row count and last column follow the
 * largest seen.
 */
#pragma once

#include <QHash>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

namespace vajh::test {

// What one cell of a workbook holds, as its XML says it: a number's digits exactly as written (never
// through a double), a text, and the number format its style gives.
struct WorkbookCell
{
    // Missing is what cell() returns for a position never written; Blank is a c element that has
    // no child holding a value.
    enum class Type { Missing, Blank, Text, Number };
    Type type = Type::Missing;
    QString value;
    QString numberFormat; // "General" unless the style names another
};

// Reads the first worksheet of an .xlsx file back from its XML parts (taken out with `unzip -p`):
// the sheet's name and direction, every cell with its type and number format.
class WorkbookReader
{
public:
    // False, with the reason in `error`, when the file cannot be read as a workbook.
    bool open(const QString &path, QString *error)
    {
        // unzip is looked up on PATH; without it open fails with one clear reason rather than
        // every part read failing.
        const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
        if (unzip.isEmpty())
            return fail(error, QStringLiteral("unzip is not installed"));
        m_unzip = unzip;
        m_path = path;
        QByteArray workbook, sheet, strings, styles;
        // The workbook, the first sheet and the styles must each come out non-empty, or open stops
        // before parsing anything.
        if (!part("xl/workbook.xml", workbook) || !part("xl/worksheets/sheet1.xml", sheet)
            || !part("xl/styles.xml", styles))
            return fail(error, QStringLiteral("%1 lacks a part of a workbook").arg(path));
        part("xl/sharedStrings.xml", strings); // absent when the sheet holds no text
        readWorkbook(workbook);
        readStrings(strings);
        readStyles(styles);
        readSheet(sheet);
        return true;
    }

    QString sheetName;
    bool rightToLeft = false;
    QStringList frozenPanes; // the pane's topLeftCell, when panes are frozen

    int rowCount() const { return m_rowCount; }
    // QMap::value gives a default WorkbookCell, typed Missing with an empty value and format, for
    // an absent position.
    WorkbookCell cell(int row, int column) const { return m_cells.value({row, column}); }
    // The cells' values of a row, right to left, "" for a missing cell; for messages.
    QString rowText(int row) const
    {
        QStringList values;
        // Columns run from 0 to the highest column seen on any row, so every row's text has the
        // same number of fields.
        for (int column = 0; column <= m_lastColumn; ++column)
            values.append(cell(row, column).value);
        return values.join(QLatin1String(" | "));
    }

private:
    static bool fail(QString *error, const QString &reason)
    {
        if (error)
            *error = reason;
        return false;
    }

    // False when unzip does not finish within 30 seconds, exits non-zero, or prints nothing for
    // the part.
    bool part(const char *name, QByteArray &bytes) const
    {
        QProcess process;
        process.start(m_unzip, {QStringLiteral("-p"), m_path, QLatin1String(name)});
        if (!process.waitForFinished(30000) || process.exitCode() != 0)
            return false;
        bytes = process.readAllStandardOutput();
        return !bytes.isEmpty();
    }

    void readWorkbook(const QByteArray &xml)
    {
        QXmlStreamReader reader(xml);
        while (!reader.atEnd()) {
            reader.readNext();
            // Only the first sheet element is kept; later sheets leave the name untouched.
            if (reader.isStartElement() && reader.name() == QLatin1String("sheet") && sheetName.isEmpty())
                sheetName = reader.attributes().value(QLatin1String("name")).toString();
        }
    }

    void readStrings(const QByteArray &xml)
    {
        QXmlStreamReader reader(xml);
        QString current;
        bool inItem = false;
        while (!reader.atEnd()) {
            reader.readNext();
            // An item's text can be split across several t runs; they are joined in order, and
            // each finished item is appended, so a list position equals the index a cell refers
            // to.
            if (reader.isStartElement() && reader.name() == QLatin1String("si")) {
                inItem = true;
                current.clear();
            } else if (reader.isStartElement() && reader.name() == QLatin1String("t") && inItem) {
                current += reader.readElementText();
            } else if (reader.isEndElement() && reader.name() == QLatin1String("si")) {
                m_strings.append(current);
                inItem = false;
            }
        }
    }

    void readStyles(const QByteArray &xml)
    {
        // The built-in number formats a writer refers to by number.
        QHash<int, QString> formats{{0, QStringLiteral("General")},  {1, QStringLiteral("0")},
                                    {2, QStringLiteral("0.00")},     {3, QStringLiteral("#,##0")},
                                    {4, QStringLiteral("#,##0.00")}, {49, QStringLiteral("@")}};
        QXmlStreamReader reader(xml);
        bool inCellFormats = false;
        while (!reader.atEnd()) {
            reader.readNext();
            // Custom formats add to or replace the table entries by id as they are read; an xf
            // resolves its id against what has been read so far.
            if (reader.isStartElement() && reader.name() == QLatin1String("numFmt")) {
                const auto attributes = reader.attributes();
                formats.insert(attributes.value(QLatin1String("numFmtId")).toInt(),
                               attributes.value(QLatin1String("formatCode")).toString());
            } else if (reader.isStartElement() && reader.name() == QLatin1String("cellXfs")) {
                // Only xf elements inside cellXfs count; cellStyleXfs holds xf elements too, and
                // counting those would shift every style index.
                inCellFormats = true;
            } else if (reader.isEndElement() && reader.name() == QLatin1String("cellXfs")) {
                inCellFormats = false;
            } else if (reader.isStartElement() && inCellFormats && reader.name() == QLatin1String("xf")) {
                const int id = reader.attributes().value(QLatin1String("numFmtId")).toInt();
                // Each xf appends one entry, so its position is the style number a cell carries in
                // s; an id not in the table gives "builtin n" for id n.
                m_styleFormats.append(formats.value(id, QStringLiteral("builtin %1").arg(id)));
            }
        }
    }

    // "AB12" -> row 11, column 27.
    static void position(const QString &reference, int &row, int &column)
    {
        // Letters accumulate in base 26 with A as 1, so uppercase letters are assumed: for "AB12",
        // A gives 1 and B gives 1*26+2 = 28, less one is column 27; the rest, "12", less one is
        // row 11.
        column = 0;
        qsizetype at = 0;
        while (at < reference.size() && reference[at].isLetter())
            column = column * 26 + (reference[at++].unicode() - 'A' + 1);
        column -= 1;
        row = reference.mid(at).toInt() - 1;
    }

    void readSheet(const QByteArray &xml)
    {
        QXmlStreamReader reader(xml);
        while (!reader.atEnd()) {
            reader.readNext();
            if (!reader.isStartElement())
                continue;
            const auto attributes = reader.attributes();
            if (reader.name() == QLatin1String("sheetView")) {
                // Takes the value of the last sheetView read, and is true only for the exact text
                // "1".
                rightToLeft = attributes.value(QLatin1String("rightToLeft")) == QLatin1String("1");
            } else if (reader.name() == QLatin1String("pane")
                       && attributes.value(QLatin1String("state")) == QLatin1String("frozen")) {
                frozenPanes.append(attributes.value(QLatin1String("topLeftCell")).toString());
            } else if (reader.name() == QLatin1String("c")) {
                int row = 0;
                int column = 0;
                position(attributes.value(QLatin1String("r")).toString(), row, column);
                const QString type = attributes.value(QLatin1String("t")).toString();
                // A cell without s gets style 0, because toInt of an empty string is 0.
                const int style = attributes.value(QLatin1String("s")).toInt();
                WorkbookCell cell;
                cell.type = WorkbookCell::Type::Blank;
                // A style number beyond the styles read falls back to General.
                cell.numberFormat = m_styleFormats.value(style, QStringLiteral("General"));
                // Each child overwrites the value, so the last one read decides it; in a formula
                // cell f precedes v, so the cached result stays. t="s" looks the index up in the
                // shared strings, str and inlineStr keep the text, and any other t, or none,
                // counts as Number. A cell with no children stays Blank.
                while (reader.readNextStartElement()) {
                    const QString inner =
                        reader.name() == QLatin1String("is") ? readInline(reader) : reader.readElementText();
                    if (type == QLatin1String("s")) {
                        cell.type = WorkbookCell::Type::Text;
                        cell.value = m_strings.value(inner.toInt());
                    } else if (type == QLatin1String("str") || type == QLatin1String("inlineStr")) {
                        cell.type = WorkbookCell::Type::Text;
                        cell.value = inner;
                    } else {
                        cell.type = WorkbookCell::Type::Number;
                        cell.value = inner;
                    }
                }
                // A repeated reference replaces the earlier cell at that position.
                m_cells.insert({row, column}, cell);
                m_rowCount = qMax(m_rowCount, row + 1);
                m_lastColumn = qMax(m_lastColumn, column);
            }
        }
    }

    // Recurses through nested elements such as r runs, joining every t in document order;
    // readNextStartElement returns false at the closing tag, so the caller's loop carries on after
    // the element.
    static QString readInline(QXmlStreamReader &reader)
    {
        QString text;
        while (reader.readNextStartElement())
            text += reader.name() == QLatin1String("t") ? reader.readElementText() : readInline(reader);
        return text;
    }

    QString m_unzip;
    QString m_path;
    QStringList m_strings;
    QStringList m_styleFormats;
    // Keyed by (row, column), both zero-based.
    QMap<QPair<int, int>, WorkbookCell> m_cells;
    int m_rowCount = 0;
    // -1 means no cell has been read yet, so rowText then yields an empty string.
    int m_lastColumn = -1;
};

} // namespace vajh::test
