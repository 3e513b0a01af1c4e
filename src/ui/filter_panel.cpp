/*
 * Lays out a caption over a filter box for each row, turns the boxes' text into a filter
 * expression and sets it on a dataset. Each edit emits changed, and a click in a box emits
 * boxPressed through the panel's event filter. When the dataset refuses the expression, apply sets
 * a filter that no row passes and shows a note under the boxes. m_rows and m_boxes run in step,
 * index for index.
 */
#include "ui/filter_panel.h"

#include "data/services/data_error.h"
#include "data/store/dataset.h"
#include "ui/accessible_names.h"
#include "ui/colours.h"
#include "ui/digit_input.h"
#include "ui/filter_builder.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

namespace vajh {

FilterPanel::FilterPanel(const QString &objectName, QList<Row> rows, Look look, QWidget *parent)
    : QFrame(parent), m_rows(std::move(rows))
{
    setObjectName(objectName);
    auto *grid = new QGridLayout(this);
    // The column of the first box: 0 for bare boxes, 1 when the heading takes the first column.
    int first = 0;
    if (look.heading.isEmpty()) {
        grid->setContentsMargins(0, 0, 0, 0);
    } else {
        paintBackground(this, Colours::kFilterPanel);
        grid->setContentsMargins(10, 6, 10, 6);
        auto *heading = new QLabel(look.heading, this);
        heading->setObjectName(QStringLiteral("FilterHeading"));
        setTextColour(heading, Colours::kMaroon);
        QFont bold = heading->font();
        bold.setBold(true);
        heading->setFont(bold);
        // The heading spans both the caption row and the box row.
        grid->addWidget(heading, 0, 0, 2, 1);
        first = 1;
    }
    for (int i = 0; i < m_rows.size(); ++i) {
        const Row &row = m_rows.at(i);
        auto *caption = new QLabel(row.caption, this);
        caption->setObjectName(row.objectName + QStringLiteral("Label"));
        caption->setAlignment(Qt::AlignCenter);
        if (look.captionBackground.isValid())
            paintBackground(caption, look.captionBackground);
        auto *box = new QLineEdit(this);
        box->setObjectName(row.objectName);
        // Lets eventFilter see mouse presses on the box, for boxPressed.
        box->installEventFilter(this);
        // Codes, numbers and dates are typed as ASCII digits; the filter matches titles whatever
        // digits they hold.
        acceptPersianDigits(box);
        AccessibleNames::labelBox(caption, box);
        box->setAccessibleDescription(QStringLiteral("فیلتر فهرست"));
        connect(box, &QLineEdit::textChanged, this, [this, box] {
            // The typed character is on the screen before the rows are filtered under it.
            if (box->isVisible())
                box->repaint();
            Q_EMIT changed();
        });
        grid->addWidget(caption, 0, first + i);
        grid->addWidget(box, 1, first + i);
        m_boxes.append(box);
    }
    // The last box's column takes all the spare width, so the other boxes keep their size.
    grid->setColumnStretch(first + int(m_rows.size()) - 1, 1);
    // Hidden, the note takes no room: the panel looks as it does without it.
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("FilterNote"));
    setTextColour(m_note, Colours::kMaroon);
    m_note->hide();
    grid->addWidget(m_note, 2, first, 1, int(m_rows.size()));
}

void FilterPanel::clearBoxes()
{
    for (QLineEdit *box : std::as_const(m_boxes))
        box->clear();
}

QString FilterPanel::expression(const QString &fixed) const
{
    FilterBuilder filter;
    // Example: with fixed empty, a row {column "Title", contains()} holding "ab" gives "Title like
    // " followed by the contains pattern for "ab".
    if (!fixed.isEmpty())
        filter.add(fixed);
    for (int i = 0; i < m_rows.size(); ++i) {
        const Row &row = m_rows.at(i);
        // Column and operator are written back to back; the operator's spelling carries its own
        // spaces, as the defaults " like " and " = " do.
        const QString fragment = row.column + row.match.spelling;
        if (row.match.wholeValue)
            filter.addQuoted(fragment, m_boxes.at(i)->text());
        else
            filter.addContains(fragment, m_boxes.at(i)->text());
    }
    return filter.text();
}

void FilterPanel::apply(Dataset &rows, const QString &fixed)
{
    // A closed dataset is left alone, and the note keeps its current state.
    if (!rows.isOpen())
        return;
    try {
        rows.setFilter(expression(fixed));
        m_note->clear();
        m_note->hide();
        return;
    } catch (const DataError &) {
    }
    try {
        // No value is different from itself: the filter that no row passes.
        rows.setFilter(QStringLiteral("%1 <> %1").arg(m_rows.constFirst().column));
    } catch (const DataError &) {
        // The rows are not in browse mode (a row in edit); they stay as they were.
    }
    m_note->setText(refusalNote(rows));
    m_note->show();
}

QString FilterPanel::note() const
{
    return m_note->text();
}

QString FilterPanel::refusalNote(const Dataset &rows) const
{
    // An optional minus, then ASCII digits only: "-12" passes, while "1.5" and "12a" do not.
    static const QRegularExpression wholeNumber(QStringLiteral("^-?[0-9]+$"));
    for (int i = 0; i < m_rows.size(); ++i) {
        const QString typed = m_boxes.at(i)->text();
        // The first box holding non-integer text against a numeric column is named in the note;
        // otherwise the general note is used.
        if (!typed.isEmpty() && rows.field(m_rows.at(i).column).isNumeric() && !wholeNumber.match(typed).hasMatch())
            return QStringLiteral("«%1» فقط عدد صحیح می‌پذیرد؛ با «%2» هیچ ردیفی پیدا نمی‌شود")
                .arg(m_rows.at(i).caption.trimmed(), typed);
    }
    return QStringLiteral("این فیلتر پذیرفته نشد؛ هیچ ردیفی نشان داده نمی‌شود");
}

bool FilterPanel::eventFilter(QObject *watched, QEvent *event)
{
    // Reacts only to presses on this panel's own boxes; the event still goes on to the box.
    if (event->type() == QEvent::MouseButtonPress && m_boxes.contains(qobject_cast<QLineEdit *>(watched)))
        Q_EMIT boxPressed();
    return QFrame::eventFilter(watched, event);
}

} // namespace vajh
