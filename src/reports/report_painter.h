#pragma once

#include "reports/report_layout.h"

class QPainter;
class QPagedPaintDevice;

namespace vajh {

class FittedTextCache;

// Part of the report engine (see report_layout.h), in place of QTextDocument's drawing: kept for the
// "1,000-line letter to PDF" figure of the performance table.

// The one drawing of a prepared page, behind preview, printer and PDF alike.
class ReportPainter
{
public:
    // Draws the page with its top left corner at the painter's origin, at `pixelsPerMm` device
    // pixels per millimetre.
    // A text that does not fit its box even at the readable floor is drawn cut at the box and
    // named in `overflowing`.
    // Texts are fitted through `fittings` when given, so pages drawn one after another fit the
    // texts they repeat once.
    static void paint(QPainter &painter, const PreparedPage &page, qreal pixelsPerMm,
                      QStringList *overflowing = nullptr, FittedTextCache *fittings = nullptr);
    // Every text of the report that does not fit its box, by page and memo name; empty when all fit.
    static QStringList overflowingTexts(const PreparedReport &report);

    // Draws every page onto a printer or PDF writer already set up by the caller; pages are
    // taken from the paper's corner (full page).
    // False when the device cannot be painted on. Texts that do not fit go to `overflowing` as
    // overflowingTexts() names them.
    static bool paintAll(const PreparedReport &report, QPagedPaintDevice &device, QStringList *overflowing = nullptr);
    // The paper of the report with no margins, for a printer or PDF writer.
    static QPageLayout pageLayout(const PreparedReport &report);

    // Writes the report as PDF; false (with the reason in `error`) when the file cannot be written.
    static bool writePdf(const PreparedReport &report, const QString &path, QString *error = nullptr);
};

} // namespace vajh
