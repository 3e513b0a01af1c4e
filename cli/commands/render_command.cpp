// render: lays out one printed document from the store and writes it as PDF.
#include "command.h"

#include "app/agency_names.h"
#include "data/persian_date.h"
#include "reports/report_documents.h"
#include "reports/report_layout.h"
#include "reports/report_painter.h"
#include "reports/report_template.h"

namespace vajh::cli {
namespace {

class RenderCommand : public Command
{
public:
    QString name() const override { return QStringLiteral("render"); }
    QString usage() const override
    {
        return QStringLiteral("DOC --out FILE.pdf [--number N] [--agency CODE] [--marked] [--by-source] - "
                              "write a document as PDF (DOC: sources, projects, letter, absorption, "
                              "absorption-grouped, requests)");
    }
    bool needsGui() const override { return true; }

    int run(const QStringList &arguments, QTextStream &out, QTextStream &err) override
    {
        namespace D = ReportDocuments;
        QStringList args = arguments;
        const QString outPath = takeOption(args, QStringLiteral("--out"));
        const QString numberText = takeOption(args, QStringLiteral("--number"));
        const QString agency = takeOption(args, QStringLiteral("--agency"));
        const bool marked = args.removeAll(QStringLiteral("--marked")) > 0;
        const bool bySource = args.removeAll(QStringLiteral("--by-source")) > 0;
        if (args.size() != 1 || outPath.isEmpty()) {
            err << "render needs one document name and --out FILE.pdf\n";
            return 2;
        }
        const QString document = args.first();
        const QString header = AgencyNames::headerText(agency, AgencyNames::nameOf(agency));
        const QString date = PersianDate::printDate();

        ReportData data;
        if (document == QLatin1String(D::kSources)) {
            data = D::sourcesList(D::storeSources(), header, date);
        } else if (document == QLatin1String(D::kProjects)) {
            data = D::projectsList(D::storeProjects(), header, date);
        } else if (document == QLatin1String(D::kAbsorption)) {
            data = D::absorption(D::storeAbsorptionProjects(marked, bySource), header, date);
        } else if (document == QLatin1String(D::kAbsorptionGrouped)) {
            data = D::absorption(D::storeAbsorptionProjects(marked, true), header, date);
        } else if (document == QLatin1String(D::kRequests)) {
            const int year = D::storeFiscalYear();
            if (year == 0) {
                err << "the fixed information holds no fiscal year\n";
                return 1;
            }
            data = D::requestsList(D::storeRequests(year), header, date);
        } else if (document == QLatin1String(D::kLetter)) {
            bool ok = false;
            const int number = numberText.toInt(&ok);
            if (!ok) {
                err << "the letter needs --number N (a request number)\n";
                return 2;
            }
            const int year = D::storeFiscalYear();
            if (year == 0) {
                err << "the fixed information holds no fiscal year\n";
                return 1;
            }
            data = D::letter(D::storeRequestLines(year, number), D::storeFixedInfo(), header);
        } else {
            err << "unknown document '" << document << "'\n";
            return 2;
        }

        const PreparedReport report = ReportLayout::prepare(ReportTemplate::load(document), data);
        QString error;
        if (!ReportPainter::writePdf(report, outPath, &error)) {
            err << error << "\n";
            return 1;
        }
        out << outPath << ": " << report.pageCount() << " page(s)\n";
        return 0;
    }
};
VAJH_COMMAND(RenderCommand);

} // namespace
} // namespace vajh::cli
