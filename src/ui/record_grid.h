#pragma once

#include <QTableView>

#include <functional>

namespace vajh {

class Dataset;
class DatasetModel;
class Messages;

// A read-only grid over a dataset's shown rows: whole rows selected, column titles centred on the
// title colour, the column font "B Yekan", and the selected row kept together with the dataset's
// current row in both directions (a move the dataset refuses shows its error).
class RecordGrid : public QTableView
{
    Q_OBJECT
public:
    RecordGrid(Dataset *dataset, DatasetModel *model, Messages &messages, QWidget *parent = nullptr);

    void setColumnWidths(const QList<int> &widths);
    // The selection's colours, the same whether the grid has the focus or not, or is disabled.
    void setSelectionColours(const QColor &background, const QColor &text);
    // Selects the dataset's current row (done on every change of it).
    void followDataset();

private:
    Dataset *m_dataset;
    DatasetModel *m_model;
    Messages &m_messages;
    bool m_following = false;
    int m_column = 0; // the cursor's column, for grids that select single cells
};

} // namespace vajh
