#include "ui/record_grid.h"

#include "data/dataset.h"
#include "data/dataset_model.h"
#include "ui/colours.h"
#include "ui/run_guarded.h"

#include <QHeaderView>

namespace vajh {

RecordGrid::RecordGrid(Dataset *dataset, DatasetModel *model, Messages &messages, QWidget *parent)
    : QTableView(parent), m_dataset(dataset), m_model(model), m_messages(messages)
{
    setObjectName(QStringLiteral("DBGrid1"));
    setModel(model);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->hide();
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    horizontalHeader()->setStyleSheet(QStringLiteral("QHeaderView::section { background-color: %1; font-family: 'B Yekan'; }")
                                          .arg(toolkitColour(kTitleColour).name()));
    setFont(QFont(QStringLiteral("B Yekan")));

    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &current) {
        if (!m_following && current.isValid())
            m_column = current.column();
    });
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &current) {
        if (m_following || !current.isValid() || current.row() == m_dataset->currentRow())
            return;
        runGuarded(m_messages, [this, current] { m_dataset->setRecNo(current.row() + 1); });
    });
    connect(dataset, &Dataset::rowsReset, this, &RecordGrid::followDataset);
    connect(dataset, &Dataset::currentRowChanged, this, &RecordGrid::followDataset);
}

void RecordGrid::setColumnWidths(const QList<int> &widths)
{
    for (int i = 0; i < widths.size(); ++i)
        setColumnWidth(i, widths.at(i));
}

void RecordGrid::setSelectionColours(const QColor &background, const QColor &text)
{
    QPalette colours = palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        colours.setColor(group, QPalette::Highlight, background);
        colours.setColor(group, QPalette::HighlightedText, text);
    }
    setPalette(colours);
}

void RecordGrid::followDataset()
{
    m_following = true;
    const int row = m_dataset->currentRow();
    // The dataset announces a changed row set before its cursor moves onto it.
    // A grid with a cell cursor keeps its column when the dataset moves the row.
    const bool wholeRows = selectionBehavior() == QAbstractItemView::SelectRows;
    const int column = wholeRows ? 0 : qBound(0, m_column, m_model->columnCount() - 1);
    if (row >= 0 && row < m_model->rowCount())
        selectionModel()->setCurrentIndex(m_model->index(row, column),
                                          wholeRows ? QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows
                                                    : QItemSelectionModel::ClearAndSelect);
    else
        selectionModel()->clear();
    viewport()->update();
    m_following = false;
}

} // namespace vajh
