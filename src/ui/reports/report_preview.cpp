/*
 * Shows a prepared report one page at a time in a modal dialog whose button bar is chosen by
 * Buttons flags. It can save the report as PDF, as a workbook and as a prepared-report file, and
 * can print it, search it and reopen saved copies. Each change of page, zoom or report goes
 * through a setter that ends in updateControls; that call hands the current page and the search
 * text to ReportPageView and sets the bar's enabled states. ReportPageView draws through
 * ReportPainter at the zoom's pixels per millimetre. run and runDocument build the preview on the
 * stack, write the PDF copy first when given a path, then pass the dialog to a runner or exec it.
 */
#include "ui/reports/report_preview.h"

#include "ui/reports/printing_module.h"

#include "data/services/clock.h"
#include "data/services/data_error.h"
#include "reports/prepared_report_file.h"
#include "reports/report_documents.h"
#include "reports/report_painter.h"
#include "reports/report_template.h"
#include "reports/workbook_file.h"
#include "ui/accessible_names.h"
#include "ui/colours.h"
#include "ui/focus_return.h"
#include "ui/screen_fit.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace vajh {

// One page of the preview, drawn at the preview's zoom, with search hits marked.
class ReportPageView : public QWidget
{
public:
    explicit ReportPageView(QWidget *parent) : QWidget(parent) { setObjectName(QStringLiteral("PageView")); }

    // The pointer refers into the preview's report; each updateControls replaces it, including
    // after openPrepared swaps the report. The fixed size makes the scroll area's widget match the
    // paper at this zoom.
    void show(const PreparedPage *page, QSizeF paperMm, qreal zoom, const QString &highlight)
    {
        m_page = page;
        m_paper = paperMm;
        m_zoom = zoom;
        m_highlight = highlight;
        setFixedSize(sizeHint());
        update();
    }
    // Example: at 96 logical dpi and zoom 1, 96 / 25.4 is about 3.78 pixels per millimetre, so a
    // 210 mm width becomes 794 pixels after qCeil.
    qreal pixelsPerMm() const { return logicalDpiX() / 25.4 * m_zoom; }
    QSize sizeHint() const override
    {
        return QSize(qCeil(m_paper.width() * pixelsPerMm()), qCeil(m_paper.height() * pixelsPerMm()));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        // An empty report leaves a plain white page.
        if (!m_page)
            return;
        ReportPainter::paint(painter, *m_page, pixelsPerMm());
        if (m_highlight.isEmpty())
            return;
        const qreal scale = pixelsPerMm();
        // Each memo item whose text holds the search text, in any case, is filled over using its
        // millimetre rectangle times the same scale as the page.
        for (const PreparedItem &item : m_page->items) {
            if (item.kind == ReportItem::Kind::Memo && item.text.contains(m_highlight, Qt::CaseInsensitive)) {
                const QRectF r(item.rect.x() * scale, item.rect.y() * scale, item.rect.width() * scale,
                               item.rect.height() * scale);
                painter.fillRect(r, Colours::kFoundText);
            }
        }
    }

private:
    const PreparedPage *m_page = nullptr;
    QSizeF m_paper;
    qreal m_zoom = 1;
    QString m_highlight;
};

namespace {

QPushButton *button(const QString &name, const QString &caption, QWidget *parent)
{
    auto *result = new QPushButton(caption, parent);
    result->setObjectName(name);
    // With autoDefault off, no bar button becomes the dialog's default, so Return in the search
    // box only runs the search.
    result->setAutoDefault(false);
    // On a narrow screen the bar's buttons give up the style's wide minimum, down to their caption.
    result->setMinimumWidth(result->fontMetrics().horizontalAdvance(caption) + 16);
    return result;
}

// Zoom factors listed in the zoom box, 1.0 being real size; the tools menu and fitting can set
// zooms between them.
constexpr qreal kZooms[] = {0.5, 0.75, 1.0, 1.5, 2.0};

} // namespace

// Each optional control is created only when its flag is set, which is why updateControls tests
// each of those pointers before use.
ReportPreview::ReportPreview(const PreparedReport &report, Buttons buttons, QWidget *parent)
    : QDialog(parent), m_report(report)
{
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(QStringLiteral("پیش نمایش چاپ"));
    setLayoutDirection(Qt::RightToLeft);
    setModal(true);

    auto *bar = new QHBoxLayout;
    if (buttons & Print) {
        m_print = button(QStringLiteral("PrintButton"), QStringLiteral("چاپ"), this);
        connect(m_print, &QPushButton::clicked, this, &ReportPreview::printClicked);
        bar->addWidget(m_print);
    }
    if (buttons & Workbook) {
        m_workbook = button(QStringLiteral("WorkbookButton"), QStringLiteral("ذخیره اکسل"), this);
        connect(m_workbook, &QPushButton::clicked, this, [this] { saveWorkbook(workbookPath()); });
        bar->addWidget(m_workbook);
    }
    if (buttons & Open) {
        auto *open = new QToolButton(this);
        open->setObjectName(QStringLiteral("OpenButton"));
        open->setText(QStringLiteral("باز کردن"));
        open->setPopupMode(QToolButton::InstantPopup);
        auto *menu = new QMenu(open);
        // The menu is rebuilt on every opening so newly saved copies appear; an empty folder gives
        // one disabled entry.
        connect(menu, &QMenu::aboutToShow, this, [this, menu] {
            menu->clear();
            for (const QString &path : savedReports())
                menu->addAction(QFileInfo(path).completeBaseName(), this, [this, path] { openPrepared(path); });
            if (menu->isEmpty())
                menu->addAction(QStringLiteral("گزارشی ذخیره نشده است"))->setEnabled(false);
        });
        open->setMenu(menu);
        bar->addWidget(open);
    }
    if (buttons & Zoom) {
        m_zoomBox = new QComboBox(this);
        m_zoomBox->setObjectName(QStringLiteral("ZoomBox"));
        for (qreal zoom : kZooms)
            m_zoomBox->addItem(QStringLiteral("%1 %").arg(qRound(zoom * 100)), zoom);
        // activated fires only on the user's choice, not on the setCurrentIndex in updateControls,
        // so setting the zoom does not loop back here.
        connect(m_zoomBox, &QComboBox::activated, this,
                [this](int index) { setZoom(m_zoomBox->itemData(index).toReal()); });
        auto *zoomLabel = new QLabel(QStringLiteral("بزرگنمایی :"), this);
        AccessibleNames::labelBox(zoomLabel, m_zoomBox);
        bar->addWidget(zoomLabel);
        bar->addWidget(m_zoomBox);
    }
    if (buttons & Tools) {
        auto *tools = new QToolButton(this);
        tools->setObjectName(QStringLiteral("ToolsButton"));
        tools->setText(QStringLiteral("ابزار"));
        tools->setPopupMode(QToolButton::InstantPopup);
        auto *menu = new QMenu(tools);
        menu->addAction(QStringLiteral("اندازه واقعی"), this, [this] { setZoom(1); });
        menu->addAction(QStringLiteral("عرض صفحه"), this, [this] { fitPageWidth(); });
        menu->addAction(QStringLiteral("تمام صفحه"), this, [this] {
            // Example: a 297 mm page at 96 dpi is about 1122 pixels high; a 720-pixel viewport
            // gives (720 - 20) / 1122, about 0.62, and the zoom is never below 0.25.
            const qreal height = m_report.pageSize.height() * logicalDpiY() / 25.4;
            setZoom(qMax<qreal>(0.25, (m_scroll->viewport()->height() - 20) / height));
        });
        tools->setMenu(menu);
        bar->addWidget(tools);
    }
    if (buttons & Search) {
        m_searchBox = new QLineEdit(this);
        m_searchBox->setObjectName(QStringLiteral("SearchBox"));
        AccessibleNames::nameBox(m_searchBox, QStringLiteral("متن جستجو در گزارش"));
        auto *find = button(QStringLiteral("SearchButton"), QStringLiteral("جستجو"), this);
        connect(find, &QPushButton::clicked, this, [this] { this->find(m_searchBox->text()); });
        connect(m_searchBox, &QLineEdit::returnPressed, this, [this] { this->find(m_searchBox->text()); });
        bar->addWidget(m_searchBox);
        bar->addWidget(find);
    }
    bar->addStretch();
    if (buttons & Navigate) {
        m_first = button(QStringLiteral("FirstPage"), QStringLiteral("صفحه اول"), this);
        m_prior = button(QStringLiteral("PriorPage"), QStringLiteral("صفحه قبل"), this);
        m_pageLabel = new QLabel(this);
        m_pageLabel->setObjectName(QStringLiteral("PageLabel"));
        m_next = button(QStringLiteral("NextPage"), QStringLiteral("صفحه بعد"), this);
        m_last = button(QStringLiteral("LastPage"), QStringLiteral("صفحه آخر"), this);
        connect(m_first, &QPushButton::clicked, this, [this] { setPage(0); });
        connect(m_prior, &QPushButton::clicked, this, [this] { setPage(m_page - 1); });
        connect(m_next, &QPushButton::clicked, this, [this] { setPage(m_page + 1); });
        connect(m_last, &QPushButton::clicked, this, [this] { setPage(m_report.pageCount() - 1); });
        for (QWidget *w : {static_cast<QWidget *>(m_first), static_cast<QWidget *>(m_prior),
                           static_cast<QWidget *>(m_pageLabel), static_cast<QWidget *>(m_next),
                           static_cast<QWidget *>(m_last)})
            bar->addWidget(w);
    }
    auto *close = button(QStringLiteral("CloseButton"), QStringLiteral("بستن"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    bar->addWidget(close);

    m_view = new ReportPageView(this);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("PageArea"));
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setWidget(m_view);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("StatusLabel"));

    auto *layout = ScreenFit::resizableWindow(this, QSize(1000, 720));
    layout->addLayout(bar);
    layout->addWidget(m_scroll, 1);
    layout->addWidget(m_status);
    // Shows the first page and sets the buttons' states before the dialog appears.
    updateControls();
}

void ReportPreview::run(const PreparedReport &report, Buttons buttons, const QString &pdfPath, QWidget *parent,
                        const Runner &runner)
{
    ReportPreview preview(report, buttons, parent);
    preview.keepCopyAndRun(pdfPath, runner);
}

void ReportPreview::runDocument(const QString &document, const ReportData &data, const QString &pdfPath,
                                QWidget *parent, const Runner &runner)
{
    // The bar is chosen from the document name, and setWorkbookSource gives the workbook button
    // its rows.
    ReportPreview preview(ReportLayout::prepare(ReportTemplate::load(document), data), buttonsFor(document), parent);
    preview.setWorkbookSource(document, data);
    preview.keepCopyAndRun(pdfPath, runner);
}

void ReportPreview::keepCopyAndRun(const QString &pdfPath, const Runner &runner)
{
    // The copy is written before the dialog runs; a failure only shows in the status line.
    if (!pdfPath.isEmpty())
        savePdf(pdfPath);
    const FocusReturn focusBack(parentWidget());
    if (runner)
        runner(*this);
    else
        exec();
}

ReportPreview::Buttons ReportPreview::buttonsFor(const QString &document)
{
    namespace D = ReportDocuments;
    Buttons buttons = Print | Zoom | Navigate | Workbook; // every document is a list of rows
    if (document == QLatin1String(D::kProjects))
        buttons |= Tools;
    if (document == QLatin1String(D::kLetter) || document == QLatin1String(D::kAbsorption)
        || document == QLatin1String(D::kAbsorptionGrouped))
        buttons |= Search | Open;
    return buttons;
}

void ReportPreview::setPage(int page)
{
    // Example: page 7 of a 5-page report becomes 4, page -1 becomes 0, and an empty report stays
    // on 0.
    m_page = qBound(0, page, qMax(0, m_report.pageCount() - 1));
    updateControls();
}

void ReportPreview::setZoom(qreal zoom)
{
    m_zoom = qBound<qreal>(0.1, zoom, 8);
    updateControls();
}

// Makes the folder, writes the PDF, then writes a prepared-report file beside it. m_pdfPath and
// m_folder are set as soon as the PDF exists, even when the prepared file then fails, so
// workbookPath and the Open menu use this folder.
bool ReportPreview::savePdf(const QString &path)
{
    QString error;
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        m_status->setText(QStringLiteral("پوشه %1 ساخته نشد").arg(QDir::toNativeSeparators(folder)));
        return false;
    }
    if (!ReportPainter::writePdf(m_report, path, &error)) {
        m_status->setText(error);
        return false;
    }
    m_pdfPath = path;
    m_folder = folder;
    m_status->setText(QStringLiteral("نسخه PDF : ") + QDir::toNativeSeparators(path));
    QString base = path;
    // Example: out/list.PDF becomes out/list plus the prepared suffix; a name without .pdf keeps
    // all of it.
    if (base.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        base.chop(4);
    if (!PreparedReportFile::save(m_report, base + QLatin1String(PreparedReportFile::kSuffix), &error)) {
        m_status->setText(error);
        return false;
    }
    return true;
}

void ReportPreview::setWorkbookSource(const QString &document, const ReportData &rows)
{
    m_document = document;
    m_data = rows;
    updateControls();
}

QString ReportPreview::workbookPath() const
{
    // Derived from the PDF copy when one was written; otherwise from a new copy path made from the
    // report name and the current time.
    return ReportDocuments::workbookPath(
        m_pdfPath.isEmpty() ? ReportDocuments::copyPath(m_report.name, 0, Clock::system().now()) : m_pdfPath);
}

bool ReportPreview::saveWorkbook(const QString &path)
{
    // No workbook source, as after openPrepared or run: nothing is written.
    if (m_document.isEmpty())
        return false;
    QString error;
    try {
        if (WorkbookFile::write(ReportDocuments::sheet(m_document, m_data), path, Clock::system().now(), &error)) {
            m_status->setText(QStringLiteral("نسخه اکسل : ") + QDir::toNativeSeparators(path));
            return true;
        }
    } catch (const DataError &failure) {
        error = failure.message();
    }
    m_status->setText(error);
    return false;
}

QStringList ReportPreview::savedReports() const
{
    // The last PDF's folder, else the shared copies folder; QDir::Time lists the newest files
    // first.
    const QString folder = m_folder.isEmpty() ? ReportDocuments::copiesFolder() : m_folder;
    QStringList result;
    const QFileInfoList files = QDir(folder).entryInfoList({QLatin1Char('*') + QLatin1String(PreparedReportFile::kSuffix)},
                                                           QDir::Files, QDir::Time);
    for (const QFileInfo &file : files)
        result.append(file.absoluteFilePath());
    return result;
}

bool ReportPreview::openPrepared(const QString &path)
{
    QString error;
    std::optional<PreparedReport> report = PreparedReportFile::load(path, &error);
    if (!report) {
        m_status->setText(error);
        return false;
    }
    m_report = std::move(*report);
    // The workbook was of the document the preview opened with, not of this one.
    m_document.clear();
    m_data = {};
    // Forgets the last hit so the next search starts on page 0; the page is reset because the old
    // index may be past the new report's end.
    m_foundOn = -1;
    m_page = 0;
    m_status->setText(path);
    updateControls();
    return true;
}

bool ReportPreview::printTo(QPagedPaintDevice &device)
{
    // The page layout is set on the device before any page is painted.
    device.setPageLayout(ReportPainter::pageLayout(m_report));
    return ReportPainter::paintAll(m_report, device);
}

bool ReportPreview::find(const QString &text)
{
    if (text.isEmpty() || m_report.pageCount() == 0)
        return false;
    // A repeated search goes on from the page after the last hit.
    const int start = m_foundOn == m_page ? m_page + 1 : m_page;
    // Example: five pages, last hit on page 3 and still shown, so start is 4 and the order is 4,
    // 0, 1, 2, 3; the start page comes last, so a single hit is found again.
    for (int step = 0; step < m_report.pageCount(); ++step) {
        const int page = (start + step) % m_report.pageCount();
        if (m_report.pages[page].containsText(text)) {
            m_foundOn = page;
            setPage(page);
            return true;
        }
    }
    m_status->setText(QStringLiteral("متن پیدا نشد"));
    return false;
}

void ReportPreview::printClicked()
{
    const FocusReturn focusBack(this);
    QString error;
    const auto outcome = PrintingModule::print(this, ReportPainter::pageLayout(m_report),
                                               [this](QPagedPaintDevice &device) { return printTo(device); }, &error);
    // Printed and Cancelled leave the status line as it was.
    if (outcome == PaperPrinting::Failed)
        m_status->setText(error.isEmpty() ? QStringLiteral("چاپ انجام نشد") : QStringLiteral("چاپ انجام نشد: ") + error);
}

void ReportPreview::updateControls()
{
    const int count = m_report.pageCount();
    // m_page is in range because setPage clamps it and openPrepared resets it to 0.
    const PreparedPage *page = count > 0 ? &m_report.pages[m_page] : nullptr;
    m_view->show(page, m_report.pageSize, m_zoom, m_searchBox ? m_searchBox->text() : QString());
    if (m_pageLabel)
        m_pageLabel->setText(QStringLiteral("%1 از %2").arg(count > 0 ? m_page + 1 : 0).arg(count));
    if (m_first) {
        // The four navigation buttons are created together, so m_first stands for all of them.
        m_first->setEnabled(m_page > 0);
        m_prior->setEnabled(m_page > 0);
        m_next->setEnabled(m_page + 1 < count);
        m_last->setEnabled(m_page + 1 < count);
    }
    if (m_workbook)
        m_workbook->setEnabled(!m_document.isEmpty());
    if (m_zoomBox) {
        // A zoom chosen from the tools shows as a placeholder, not as a listed step.
        m_zoomBox->setPlaceholderText(QStringLiteral("%1 %").arg(qRound(m_zoom * 100)));
        // findData gives -1 for a zoom not in the list, which clears the selection so the
        // placeholder shows.
        m_zoomBox->setCurrentIndex(m_zoomBox->findData(m_zoom));
    }
}

void ReportPreview::fitPageWidth()
{
    const qreal width = m_report.pageSize.width() * logicalDpiX() / 25.4;
    // The margin the scroll area keeps around the page.
    if (width > 0)
        setZoom(qMax<qreal>(0.25, (m_scroll->viewport()->width() - 20) / width));
}

void ReportPreview::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_fittedOnShow)
        return;
    // The preview opens with the whole width of the page in view, the letter's landscape page too.
    m_fittedOnShow = true;
    // Both layouts are activated so the viewport has its real width before fitting; this runs only
    // on the first show.
    layout()->activate();
    m_scroll->parentWidget()->layout()->activate(); // the content, inside the window's fitted area
    fitPageWidth();
}

void ReportPreview::keyPressEvent(QKeyEvent *event)
{
    // Page Down and Page Up turn pages through setPage's clamp; other keys reach QDialog, where
    // Escape rejects.
    if (event->key() == Qt::Key_PageDown) {
        setPage(m_page + 1);
        return;
    }
    if (event->key() == Qt::Key_PageUp) {
        setPage(m_page - 1);
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace vajh
