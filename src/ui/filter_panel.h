#pragma once

#include <QColor>
#include <QFrame>
#include <QList>
#include <QString>

class QLabel;
class QLineEdit;

namespace vajh {

class Dataset;

// The boxes with which the clerk narrows a list as she types, one per column, built from rows of
// {objectName, caption, column, match}; the registers, the pickers, the absorption register and the
// request list each lay one out. Whatever is typed enters the filter only quoted or as a contains
// pattern (FilterBuilder), so it stays one value inside its condition.
//
// One policy for a filter the data layer refuses (text that is no number in a box compared with a
// number column): the list shows no row, and a Persian note under the boxes says which box holds
// what cannot match; nothing else is shown. The filter runs at every key, so a message box would
// interrupt the typing at each one; and rows left from the last accepted filter would answer a
// question the clerk no longer asks. The next accepted filter takes the note away.
class FilterPanel : public QFrame
{
    Q_OBJECT
public:
    // How a box's text becomes its condition: column, then the operator as the window spells it,
    // then the text as one quoted value ('text') or as a contains pattern ('*text*').
    struct Match
    {
        bool wholeValue = false;
        QString spelling;
    };
    static Match contains(const QString &spelling = QStringLiteral(" like ")) { return {false, spelling}; }
    static Match equals(const QString &spelling = QStringLiteral(" = ")) { return {true, spelling}; }

    struct Row
    {
        QString objectName; // the box; its caption is objectName + "Label"
        QString caption;
        QString column;
        Match match;
    };
    // A heading in maroon beside the boxes on the filter panel's green, or (no heading) bare boxes;
    // the captions painted in a colour of their own when one is given.
    struct Look
    {
        QString heading;
        QColor captionBackground;
    };

    FilterPanel(const QString &objectName, QList<Row> rows, Look look, QWidget *parent);

    QLineEdit *box(int row) const { return m_boxes.value(row); }
    void clearBoxes();

    // The filter the boxes make: `fixed` first when given, then one condition per box holding text,
    // joined by " and "; empty when there is nothing.
    QString expression(const QString &fixed = {}) const;
    // Sets expression(fixed) on `rows` (open), or applies the policy for a refused filter.
    void apply(Dataset &rows, const QString &fixed = {});
    // The note under the boxes; empty while the filter is accepted.
    QString note() const;

Q_SIGNALS:
    // A box's text changed.
    void changed();
    // A box was clicked.
    void boxPressed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString refusalNote(const Dataset &rows) const;

    QList<Row> m_rows;
    QList<QLineEdit *> m_boxes;
    QLabel *m_note = nullptr;
};

} // namespace vajh
