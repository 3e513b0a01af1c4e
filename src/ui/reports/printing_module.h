#pragma once

#include "printing/paper_printing.h"

#include <QString>
#include <QStringList>

#include <functional>

class QPageLayout;
class QPagedPaintDevice;
class QWidget;

namespace vajh::PrintingModule {

// Where the module is looked for: beside the program (a build), then lib/vajh beside the program's
// bin folder (an installed program: /usr/bin/vajh finds /usr/lib/vajh).
QStringList defaultFolders();

// The module's print function from the first of `folders` that holds it; null, with `error` set,
// when none does or it cannot be loaded. The module stays loaded.
PaperPrinting::PrintFunction find(const QStringList &folders, QString *error);

// Asks for a printer and prints: Printed, Cancelled, or Failed (with `error` set when the module
// is missing).
PaperPrinting::Outcome print(QWidget *parent, const QPageLayout &layout,
                             const std::function<bool(QPagedPaintDevice &)> &paint, QString *error);

} // namespace vajh::PrintingModule
