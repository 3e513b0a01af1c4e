#pragma once

#include "data/store/field.h"
#include "data/store/filter_expression.h"

#include <QByteArrayView>
#include <QStringView>
#include <QVariant>
#include <QVector>

#include <memory>
#include <span>
#include <vector>

namespace vajh {

// Part of the dataset engine (see Dataset), in place of a QVariant per cell: kept for the "open 100k
// rows" and "peak memory" figures of the performance table.

// One cell in its own type, for readers of many cells: no QVariant and one look-up.
struct Cell
{
    bool isNull = true;
    qlonglong number = 0; // numeric columns
    QStringView text;     // text columns; valid until the store changes
};

// The rows of a snapshot kept column by column: numbers as 64-bit integers, texts in a shared
// arena of UTF-16 blocks that never move, where a text repeated down a column (a source title on
// every project) is kept once. Each kept text carries what folding changes in it, so `like` reads
// nearly every text as it stands; a folded copy of the few that fold into more units is made on
// first use and dropped when the column changes.
class ColumnStore : public FilterRows
{
public:
    explicit ColumnStore(const FieldList &fields = {});
    ~ColumnStore() override;
    ColumnStore(ColumnStore &&) noexcept;
    ColumnStore &operator=(ColumnStore &&) noexcept;

    int rowCount() const { return m_rowCount; }
    int columnCount() const;

    QVariant value(int row, int column) const override; // typed as the field: int, qlonglong, QString
    bool isNull(int row, int column) const override;
    qlonglong number(int row, int column) const override;
    QStringView text(int row, int column) const override;
    TextMatch::FoldedText folded(int row, int column) const override;
    QVector<QVariant> rowValues(int row) const;
    void cells(int row, std::span<Cell> cells) const; // one for each column

    // Filling, one row at a time and each row's columns in order.
    void addNull(int column);
    void addNumber(int column, qlonglong number);
    void addUtf8(int column, QByteArrayView utf8);
    void addText(int column, QStringView text);
    void finishRow() { ++m_rowCount; }

    void appendNullRow();
    void appendRowFrom(const ColumnStore &other, int row);
    void removeRow(int row);
    void setValue(int row, int column, const QVariant &typed);
    void setRow(int row, const QVector<QVariant> &typed);

private:
    struct Column;
    class Arena;

    quint32 storeText(Column &column, QStringView text, bool share);
    quint32 keepWritten(Column &column, const char16_t *written, qsizetype size, bool share);
    QStringView foldedCopy(Column &column, int row) const;
    void changed(Column &column);

    std::vector<Column> m_columns;
    std::unique_ptr<Arena> m_arena;
    int m_rowCount = 0;
};

} // namespace vajh
