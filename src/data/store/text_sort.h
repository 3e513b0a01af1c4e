#pragma once

#include "data/store/column_store.h"

#include <QVector>

#include <functional>
#include <utility>
#include <vector>

namespace vajh {

// Sorts rows by one text column in the Persian order (compareText), nulls first, rows that tie
// in the order of `after` (the next sort columns, then the table). The order is exactly the full
// comparison's; it is reached on short keys instead:
// - a column of plain ASCII numbers (project and request numbers) sorts on one 64-bit key per
//   text, since the collation orders such texts character by character;
// - any other column sorts on keys of eight collation weights at a time (TextOrder::Key): rows
//   whose keys tie get their next eight weights, so a long beginning many titles share is read
//   once per row and compared eight weights at a stroke; when the tied texts go on with the same
//   characters, all of those are passed at once. Many rows are first put in buckets by their
//   first weight. Rows holding the very same text go by `after` at once, texts whose weights end
//   alike by the full comparison.
class TextSort
{
public:
    using Order = std::function<bool(int, int)>;
    // `inOrder` is the whole comparison of two rows (this column, then `after`).
    TextSort(const ColumnStore &store, int column, Order inOrder, Order after);

    void sort(QVector<int> &rows) const;

private:
    struct Item;
    using Iterator = Item *;

    bool sortAsNumbers(QVector<int> &rows) const;
    void sortByWeights(QVector<int> &rows) const;
    void refine(Iterator begin, Iterator end) const;
    using Runs = std::vector<std::pair<Iterator, Iterator>>;
    void resolveTies(Iterator begin, Iterator end, Runs &pending) const;
    static void skipShared(Iterator begin, Iterator end);
    static void sortByKeys(Iterator begin, Iterator end);
    void sortByTexts(Iterator begin, Iterator end) const;

    const ColumnStore &m_store;
    int m_column;
    Order m_inOrder;
    Order m_after;
};

} // namespace vajh
