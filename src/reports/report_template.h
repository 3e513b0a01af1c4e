#pragma once

#include <QColor>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVector>

class QJsonObject;

namespace vajh {

// How a piece of text or a box looks. Lengths are millimetres once a template is loaded.
struct ReportStyle
{
    QStringList fontFamilies;
    qreal fontSize = 3.44; // height of the em, in millimetres
    bool bold = false;
    QColor color = QColor(0, 0, 128);
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop; // physical sides
    bool rightToLeft = false;
    bool wordWrap = true;
    QColor fill; // invalid: no fill
    qreal frameWidth = 0; // 0: no frame
    QColor frameColor = Qt::black;
    bool richText = false; // the text is HTML (values from data are escaped into it)
    bool visible = true;   // a hidden memo only holds a text that others show
    bool whole = false;    // a code or a figure: set smaller than the readable floor rather than cut
};

// One object of a band: a memo (text), a line or a shape (a box, framed and/or filled).
struct ReportItem
{
    enum class Kind { Memo, Line, Shape };
    Kind kind = Kind::Memo;
    QString name;
    QRectF rect; // relative to the band's top left; a line runs from topLeft to bottomRight
    QString text; // memo text, with [expressions]
    QString format; // "#," or "###,###,###": numbers grouped, nothing for zero
    ReportStyle style;
};

struct ReportBand
{
    enum class Type { ReportTitle, PageHeader, GroupHeader, MasterData, GroupFooter, PageFooter, ReportSummary };
    Type type = Type::MasterData;
    qreal height = 0;
    bool stretch = false; // grows so that wrapped memos fit their texts, one band per row
    QString dataset;     // master data: the table whose rows it prints
    QString groupColumn; // group header: the column whose value starts a new group
    QVector<ReportItem> items;
};

// A report design: page and bands, read from JSON. Templates are compiled in; a file of the same
// name in the store's folder (the working folder) takes precedence, so an agency can adapt a
// document without a rebuild.
class ReportTemplate
{
public:
    QString name;
    QPageSize pageSize = QPageSize(QPageSize::A4);
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{10, 10, 10, 10}; // millimetres
    QVector<ReportBand> bands;

    // Built-in or overriding template "<name>.json"; throws DataError when it is missing or malformed.
    static ReportTemplate load(const QString &name, const QString &overrideFolder = QString());
    static ReportTemplate fromJson(const QByteArray &json, const QString &origin);

    QSizeF pageSizeMm() const; // oriented
    const ReportBand *band(ReportBand::Type type) const;
};

} // namespace vajh
