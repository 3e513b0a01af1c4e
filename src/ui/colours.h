#pragma once

#include <QColor>

class QWidget;

namespace vajh {

// The toolkit's colour numbers store blue, green and red in that byte order (0x00BBGGRR).
constexpr QColor toolkitColour(int number)
{
    return QColor(number & 0xFF, (number >> 8) & 0xFF, (number >> 16) & 0xFF);
}

// The colours the windows share, so that one change reaches every window that uses it.
namespace Colours {

// Headings, counters, the wait message and the focused box's text.
inline constexpr QColor kMaroon(128, 0, 0);
// Amount columns of the absorption grid.
inline constexpr QColor kNavy(0, 0, 128);

// Grids: the selected row, and the rows around it by record number (the first row tinted).
inline constexpr QColor kSelectedRow = toolkitColour(8454016); // RGB #80FF80
inline constexpr QColor kEvenRow = toolkitColour(16777215);    // white
inline constexpr QColor kOddRow = toolkitColour(15987699);     // RGB #F3F3F3
inline constexpr QColor kGridTitle = toolkitColour(8643829);   // RGB #F5E483, column titles

// Register windows: the button bar and entry panel, the button under the mouse, entry boxes while
// they cannot be typed into, and the filter panel.
inline constexpr QColor kButtonBar = toolkitColour(16768185);   // RGB #B9DCFF
inline constexpr QColor kButtonHover = toolkitColour(10350587); // RGB #FBEF9D
inline constexpr QColor kIdleEntryBox = toolkitColour(14938354); // RGB #F2F0E3
inline constexpr QColor kFilterPanel = toolkitColour(13170639); // RGB #CFF7C8

} // namespace Colours

// Fills the widget's background with a colour.
void paintBackground(QWidget *widget, const QColor &colour);
// Sets the colour of a label's (or any widget's window) text.
void setTextColour(QWidget *widget, const QColor &colour);

} // namespace vajh
