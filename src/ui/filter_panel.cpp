#include "ui/filter_panel.h"

#include "ui/colours.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>

namespace vajh {

QGridLayout *layOutFilterPanel(QFrame *panel, const QString &heading)
{
    paintBackground(panel, Colours::kFilterPanel);

    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(10, 6, 10, 6);
    auto *label = new QLabel(heading, panel);
    label->setObjectName(QStringLiteral("FilterHeading"));
    setTextColour(label, Colours::kMaroon);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    grid->addWidget(label, 0, 0, 2, 1);
    return grid;
}

} // namespace vajh
