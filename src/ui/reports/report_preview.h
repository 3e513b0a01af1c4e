#pragma once

#include "reports/report_data.h"
#include "reports/report_layout.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPagedPaintDevice;
class QPushButton;
class QScrollArea;
class QToolButton;

namespace vajh {

class ReportPageView;

// The modal preview of a prepared report: page navigation, zoom, printing and, per document,
// search; it opens at the page's width on the first page and keeps a PDF copy of the document. A
// document's preview also saves it as an Excel workbook beside the PDF copy.
class ReportPreview : public QDialog
{
    Q_OBJECT
public:
    enum Button { Print = 0x1, Zoom = 0x2, Navigate = 0x4, Search = 0x8, Tools = 0x10, Open = 0x20, Workbook = 0x40 };
    Q_DECLARE_FLAGS(Buttons, Button)

    // What runs a built preview in place of its modal run (tests look at the built dialog);
    // empty: the preview runs modally.
    using Runner = std::function<void(ReportPreview &)>;

    ReportPreview(const PreparedReport &report, Buttons buttons, QWidget *parent = nullptr);

    // Builds the preview, saves the PDF at pdfPath (when given) and runs it modally, or hands it
    // to the runner.
    static void run(const PreparedReport &report, Buttons buttons, const QString &pdfPath, QWidget *parent = nullptr,
                    const Runner &runner = {});
    // Loads the document's template (built-in or the working folder's), lays the data out and runs
    // the preview with that document's buttons, keeping a PDF copy at pdfPath. A template that cannot
    // be read or a total that cannot be printed throws DataError before any window shows.
    static void runDocument(const QString &document, const ReportData &data, const QString &pdfPath,
                            QWidget *parent = nullptr, const Runner &runner = {});
    // The buttons each document's preview offers.
    static Buttons buttonsFor(const QString &document);

    const PreparedReport &report() const { return m_report; }
    int currentPage() const { return m_page; } // 0-based
    void setPage(int page);
    qreal zoom() const { return m_zoom; } // 1 = 100 %
    void setZoom(qreal zoom);
    // The zoom at which the page's width fills the window's.
    void fitPageWidth();

    // Writes the PDF copy, and beside it the prepared report that Open offers again; the result
    // is shown in the window's status line.
    bool savePdf(const QString &path);
    // The document and data the workbook is made of, when the clerk asks for it; until set (and
    // once another prepared report is opened) there is none to save.
    void setWorkbookSource(const QString &document, const ReportData &rows);
    // Writes the document as a workbook at `path`, whole or not at all; the result is shown in the
    // window's status line.
    bool saveWorkbook(const QString &path);
    // Where the workbook goes: beside the PDF copy, under its name.
    QString workbookPath() const;
    // The prepared reports kept in the folder of the PDF copies, newest first.
    QStringList savedReports() const;
    // Shows a kept prepared report in place of the current one; false when it cannot be read.
    bool openPrepared(const QString &path);
    QString pdfPath() const { return m_pdfPath; }
    // Paints every page, in the report's page layout, on a printer (or PDF writer) the caller has
    // set up to print at full page.
    bool printTo(QPagedPaintDevice &device);
    // Moves to the next page (from the current one, wrapping) that holds the text; false if none.
    bool find(const QString &text);

protected:
    void keyPressEvent(QKeyEvent *event) override; // PageUp and PageDown turn pages
    void showEvent(QShowEvent *event) override;

private:
    // Saves the PDF copy at pdfPath (when given) and runs the preview modally, or hands it to the runner.
    void keepCopyAndRun(const QString &pdfPath, const Runner &runner);
    void printClicked();
    void updateControls();

    PreparedReport m_report;
    int m_page = 0;
    qreal m_zoom = 1;
    QString m_pdfPath;
    QString m_folder; // where PDF copies and prepared reports are kept
    QString m_document; // the document and data a workbook is made of; empty: none
    ReportData m_data;
    int m_foundOn = -1;
    bool m_fittedOnShow = false;

    ReportPageView *m_view = nullptr;
    QScrollArea *m_scroll = nullptr;
    QPushButton *m_print = nullptr;
    QPushButton *m_workbook = nullptr;
    QPushButton *m_first = nullptr;
    QPushButton *m_prior = nullptr;
    QPushButton *m_next = nullptr;
    QPushButton *m_last = nullptr;
    QLabel *m_pageLabel = nullptr;
    QComboBox *m_zoomBox = nullptr;
    QLineEdit *m_searchBox = nullptr;
    QLabel *m_status = nullptr;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(ReportPreview::Buttons)

} // namespace vajh
