#include "ui/filter_panel.h"

#include "ui/colours.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>

namespace vajh {
namespace {

const int kFilterPanelColour = 13170639; // RGB #CFF7C8
const QColor kMaroon(128, 0, 0);

} // namespace

QGridLayout *layOutFilterPanel(QFrame *panel, const QString &heading)
{
    panel->setAutoFillBackground(true);
    QPalette panelColour = panel->palette();
    panelColour.setColor(QPalette::Window, toolkitColour(kFilterPanelColour));
    panel->setPalette(panelColour);

    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(10, 6, 10, 6);
    auto *label = new QLabel(heading, panel);
    label->setObjectName(QStringLiteral("FilterHeading"));
    QPalette maroon = label->palette();
    maroon.setColor(QPalette::WindowText, kMaroon);
    label->setPalette(maroon);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    grid->addWidget(label, 0, 0, 2, 1);
    return grid;
}

} // namespace vajh
