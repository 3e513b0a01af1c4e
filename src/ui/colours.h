#pragma once

#include <QColor>

class QWidget;

namespace vajh {

// Every colour a window paints, named for what it colours, so that one change reaches every window
// that uses it. Written as red, green and blue.
namespace Colours {

// Headings, counters, the wait message and the focused box's text.
inline constexpr QColor kMaroon(0x80, 0x00, 0x00);
// Amount columns of the absorption grid.
inline constexpr QColor kNavy(0x00, 0x00, 0x80);

// Grids: the selected row, and the rows around it by record number (the first row tinted).
inline constexpr QColor kSelectedRow(0x80, 0xFF, 0x80);
inline constexpr QColor kEvenRow(0xFF, 0xFF, 0xFF);
inline constexpr QColor kOddRow(0xF3, 0xF3, 0xF3);
// Column titles of the grids.
inline constexpr QColor kGridTitle(0xF5, 0xE4, 0x83);

// Register windows: the button bar and entry panel, the button under the mouse, entry boxes while
// they cannot be typed into, and the filter panel.
inline constexpr QColor kButtonBar(0xB9, 0xDC, 0xFF);
inline constexpr QColor kButtonHover(0xFB, 0xEF, 0x9D);
inline constexpr QColor kIdleEntryBox(0xF2, 0xF0, 0xE3);
inline constexpr QColor kFilterPanel(0xCF, 0xF7, 0xC8);
// The window behind the credit source register (the system's light 3D colour) and the project
// register, and the captions of their filter boxes.
inline constexpr QColor kSourceRegisterBackground(0xE3, 0xE3, 0xE3);
inline constexpr QColor kSourceFilterCaption(0xFB, 0xEF, 0x9D);
inline constexpr QColor kProjectRegisterBackground(0xC4, 0xC4, 0xC4);
inline constexpr QColor kProjectFilterCaption(0xC5, 0xC5, 0x8B);

// The start window: the internet status strip, the text "On Line" (a gradient from the first
// green to the second) and "Off Line", its two buttons with the mouse over them and without, and
// the strip with the maker's link.
inline constexpr QColor kInternetStrip(0xFF, 0xF2, 0x8C);
inline constexpr QColor kOnlineTextStart(0x00, 0xAE, 0x00);
inline constexpr QColor kOnlineTextEnd(0x00, 0xD2, 0x00);
inline constexpr QColor kOfflineText(0xFF, 0x00, 0x00);
inline constexpr QColor kStartButtonHover(0xFD, 0xEE, 0x97);
inline constexpr QColor kStartButton(0xDB, 0xE9, 0xF9);
inline constexpr QColor kStartBottomStrip(0xE2, 0xE8, 0xF0);

// The main menu: its picture buttons, the one under the mouse, the bar under it, the strip with
// the date and the clock.
inline constexpr QColor kMenuButton(0x3C, 0x9D, 0xFF);
inline constexpr QColor kMenuButtonHover(0xFC, 0xA5, 0x03);
inline constexpr QColor kMenuButtonBar(0xFF, 0x00, 0x00);
inline constexpr QColor kMenuBottomStrip(0xDE, 0xEA, 0xF8);

// The request editor's focused header box.
inline constexpr QColor kFocusedBox(0xA4, 0xFF, 0xA4);
// The absorption register's grid while it is read only, and the report options' source list while
// it cannot be ticked.
inline constexpr QColor kReadOnlyGrid(0xE8, 0xE8, 0xE8);
inline constexpr QColor kIdleSourceList(0xF0, 0xF0, 0xF0);
// The wait dialog's progress bar.
inline constexpr QColor kWaitProgress(0xEF, 0xEB, 0xDE);
// The report preview's mark over the text found.
inline constexpr QColor kFoundText(0xFF, 0xE6, 0x00, 90);

} // namespace Colours

// Fills the widget's background with a colour.
void paintBackground(QWidget *widget, const QColor &colour);
// Sets the colour of a label's (or any widget's window) text.
void setTextColour(QWidget *widget, const QColor &colour);

} // namespace vajh
