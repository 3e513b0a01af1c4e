#include "ui/record_grid.h"

#include "data/store/dataset.h"
#include "data/store/dataset_model.h"
#include "ui/colours.h"
#include "ui/run_guarded.h"

#include <QHeaderView>
#include <QStyledItemDelegate>

namespace vajh {
namespace {

// Rows without the style's focus frame: it lays a translucent tint over the current row's colour.
// A grid with a cell cursor keeps the frame, which shows the cell being typed into.
class RowWithoutFocusFrame : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const auto *view = qobject_cast<const QAbstractItemView *>(option->widget);
        if (view && view->selectionBehavior() == QAbstractItemView::SelectRows)
            option->state &= ~QStyle::State_HasFocus;
    }
};

} // namespace

RecordGrid::RecordGrid(Dataset *dataset, DatasetModel *model, Messages &messages, QWidget *parent)
    : QTableView(parent), m_dataset(dataset), m_model(model), m_messages(messages)
{
    setModel(model);
    setItemDelegate(new RowWithoutFocusFrame(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->hide();
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // With a border of its own the section is filled flat; the style's gradient would shade the colour.
    horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: %1; font-family: 'B Yekan'; border: none;"
                       " border-left: 1px solid %2; border-bottom: 1px solid %2; padding: 2px; }")
            .arg(Colours::kGridTitle.name(), Colours::kGridTitle.darker(140).name()));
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
    // The disabled group too: a grid disabled while a record is entered still shows its current row.
    QPalette colours = palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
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
