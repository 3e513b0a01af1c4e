#pragma once

#include "data/store/column_store.h"
#include "data/store/field.h"
#include "data/store/filter_expression.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <vector>

namespace vajh {

// Our own dataset engine, in place of Qt's QSqlTableModel with a QSortFilterProxyModel: kept for
// the performance table's "open 100k rows", "one filter keystroke" and "sort 100k rows" figures
// (the snapshot is read column by column, filtered and sorted in memory without a model per row).
//
// A client-side static snapshot of one table or one fixed query of the shared connection.
// open() fetches every row; filter and sort work on the snapshot in memory; writes go to the store
// one row at a time when a row is posted (explicitly, or when the cursor leaves an edited row).
// Every failure throws DataError and leaves the dataset as it was (a row that failed to post stays
// in edit).
class Dataset : public QObject
{
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };
    // How a changed or deleted row is found again: by key alone (last write wins), or by key and
    // the values its changed columns held when read (a row changed elsewhere fails to post).
    enum class UpdateCriteria { KeyOnly, KeyAndChangedColumns };

    explicit Dataset(QObject *parent = nullptr);
    ~Dataset() override;

    // A table, with the columns a window reads (empty: every column). A declared column missing
    // from the table fails opening with "Field '<name>' not found".
    void setTable(const QString &table, const QStringList &columns = {});
    // A read-only query; `baseTable` names the table its columns come from, for their types.
    void setQuery(const QString &sql, const QString &baseTable);
    QString tableName() const { return m_table; }
    void setUpdateCriteria(UpdateCriteria criteria) { m_criteria = criteria; }
    UpdateCriteria updateCriteria() const { return m_criteria; }
    // A rule of the table run around the writing of every appended row: it gets the insert to run
    // while the row is still current and in insert mode, so it may take a lock, look at the store
    // and set the row's values first (an insert it does not run runs after it). What it throws
    // fails the post as the insert would. None by default.
    using InsertStep = std::function<void(const std::function<void()> &insert)>;
    void setInsertStep(InsertStep step) { m_insertStep = std::move(step); }

    void open();
    void close(); // drops an unposted edit
    bool isOpen() const { return m_state != State::Inactive; }
    State state() const { return m_state; }

    // Navigation over the rows that pass the filter, in sort order. Leaving an edited row posts it.
    void first();
    void next();
    void prior();
    void last();
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }
    int recordCount() const;
    int recNo() const; // 1-based; 0 when there is no current row
    void setRecNo(int recNo);
    // Moves to the first row (of those shown) whose field equals value; false (and no move) if none.
    bool locate(const QString &field, const QVariant &value);

    void append();
    void edit();
    void post();
    void cancel();
    void remove();
    // Writes the pending row, then re-reads the values of the rows of the snapshot.
    void refresh();
    bool isModified() const { return m_modified; }

    // A malformed filter throws and keeps the previous one. Moves to the first row.
    void setFilter(const QString &text);
    QString filter() const { return m_filterText; }
    // Puts `text` in place of the filter without sorting out again which rows show: for a rule
    // that has just given the rows shown values that match it. Throws for a malformed filter.
    void replaceFilterKeepingRows(const QString &text);
    // Column names separated by ";", ascending. Empty: table order.
    void setSort(const QString &columns);
    QString sort() const { return m_sortText; }

    const FieldList &fields() const { return m_fields; }
    int fieldIndex(const QString &name) const; // -1 when missing; names ignore case
    const Field &field(const QString &name) const; // throws "Field '%s' not found"

    // Values of the current row.
    QVariant value(const QString &field) const;
    QString text(const QString &field) const; // amounts and integers as plain digits, null as ""
    void setValue(const QString &field, const QVariant &value); // needs Edit or Insert
    bool isNull(const QString &field) const { return value(field).isNull(); }

    // Rows as shown (filter and sort applied), for models and reports.
    int rowCount() const { return recordCount(); }
    QVariant valueAt(int row, int column) const;
    // The same cells without a QVariant, for readers of many rows: null, numbers (numeric columns)
    // and texts (text columns; the view lasts until the dataset changes).
    bool isNullAt(int row, int column) const;
    qlonglong numberAt(int row, int column) const;
    QStringView textAt(int row, int column) const;
    void cellsAt(int row, std::span<Cell> cells) const; // every column of the row at once
    int currentRow() const { return m_current; } // 0-based, -1 when none

Q_SIGNALS:
    void rowsReset();              // the shown rows changed (open, close, filter, sort, append...)
    void rowChanged(int row);      // a value of a shown row changed
    void currentRowChanged(int row);
    void stateChanged();

private:
    void requireOpen() const;
    void requireEditing() const;
    void checkBrowseMode(); // posts a changed row, drops an unchanged edit
    void rebuildView(qint64 keepId, bool narrowing = false);
    void storeChanged(); // the kept sort order and filtered rows no longer hold
    QVector<int> sortColumnsOf(const QString &columns) const; // throws for an unknown column
    void moveTo(int row);
    void dropCurrentRow(); // from the snapshot only
    void resetView(int current); // announces new shown rows with the cursor already on them
    void fetch();
    ColumnStore readRows(FieldList &fields) const;
    void insertRow(int row);
    void writeNewRow(int row);
    void updateRow(int row);
    qint64 currentId() const;
    int currentStoreRow() const; // the current row's place in the snapshot
    void sortRows(QVector<int> &rows) const;
    std::vector<quint8> passingRows(const QVector<int> *candidates) const;
    static QVector<int> picked(const QVector<int> &order, const std::vector<quint8> &passing);
    const QVector<int> &sortedRows(); // every snapshot row in the sort's order, sorted once until a change

    QString m_table;
    QString m_sql;
    QStringList m_declared;
    bool m_readOnly = false;
    UpdateCriteria m_criteria = UpdateCriteria::KeyAndChangedColumns;
    InsertStep m_insertStep;

    FieldList m_fields;
    int m_idColumn = -1;
    ColumnStore m_store;          // snapshot in table order
    std::vector<bool> m_newRows;  // per snapshot row: appended, not yet written
    QVector<int> m_view;          // indices into the snapshot: filtered, sorted
    // Every snapshot row in the sort's order, kept while the snapshot and the sort stay: a filter
    // picks its rows from it in order, so a keystroke in a filter box never sorts.
    QVector<int> m_sorted;
    bool m_sortedValid = false;
    // m_view holds exactly the rows of m_sorted that the filter passes (and the unwritten new
    // ones): a narrower filter may then start from it instead of from every row.
    bool m_viewIsFiltered = false;
    int m_current = -1;
    bool m_bof = true;
    bool m_eof = true;
    State m_state = State::Inactive;
    bool m_modified = false;
    QVector<QVariant> m_before; // values of the current row when editing began

    QString m_filterText;
    FilterExpression m_filter;
    QString m_sortText;
    QVector<int> m_sortColumns;
};

} // namespace vajh
