#pragma once

#include <QDialog>

namespace vajh {

// Stands in for a window that a later piece of work builds, so the start-up order and the main
// menu's entries are complete meanwhile. Marked with the property "placeholder".
class PlaceholderWindow : public QDialog
{
    Q_OBJECT
public:
    PlaceholderWindow(const QString &name, const QString &title, QWidget *parent = nullptr);
};

} // namespace vajh
