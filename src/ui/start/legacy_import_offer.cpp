/*
 * Offers, at start, to copy the old program's kelbor.mdb beside a store that does not yet exist.
 * run asks the clerk and opens the file with the given factory or an IsolatedMdbReader.
 * LegacyImport then copies it while ImportProgress, an application-modal dialog, shows each
 * table's row count. A DataError is shown with advice and makes run return false.
 */
#include "ui/start/legacy_import_offer.h"

#include "data/services/data_error.h"
#include "data/services/messages.h"
#include "movein/isolated_mdb_reader.h"
#include "movein/legacy_import.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProgressDialog>

namespace vajh::LegacyImportOffer {
namespace {

// Follows the copy table by table; the rows of one table fill the bar.
class ImportProgress
{
public:
    explicit ImportProgress(QWidget *parent) : m_dialog(parent)
    {
        m_dialog.setObjectName(QStringLiteral("LegacyImportProgress"));
        m_dialog.setWindowTitle(QStringLiteral("انتقال از kelbor.mdb"));
        // Without a cancel button the clerk cannot stop the copy from the dialog.
        m_dialog.setCancelButton(nullptr);
        // A zero minimum duration shows the dialog at once instead of after a delay.
        m_dialog.setMinimumDuration(0);
        m_dialog.setWindowModality(Qt::ApplicationModal);
        m_dialog.setMinimumWidth(420);
        m_dialog.show();
    }
    void showReading(const QString &file)
    {
        m_dialog.setLabelText(QStringLiteral("خواندن %1 …").arg(QDir::toNativeSeparators(file)));
        m_dialog.setMaximum(0); // busy, no steps known yet
        // Each update pumps events itself, since the read and the copy run on this thread and
        // would otherwise leave the dialog undrawn.
        QCoreApplication::processEvents();
    }
    void show(const QString &table, qint64 done, qint64 total)
    {
        m_dialog.setLabelText(QStringLiteral("جدول %1: %2 از %3 ردیف").arg(table).arg(done).arg(total));
        // The maximum is at least 1, so an empty table still gets a step range: total 0 and done 0
        // show 0 of 1 rather than the busy bar.
        m_dialog.setMaximum(int(std::max<qint64>(total, 1)));
        m_dialog.setValue(int(std::min(done, total)));
        QCoreApplication::processEvents();
    }

private:
    QProgressDialog m_dialog;
};

} // namespace

QString legacyFileFor(const QString &storePath)
{
    return QFileInfo(storePath).absoluteDir().filePath(QStringLiteral("kelbor.mdb"));
}

bool isOffered(const QString &storePath)
{
    return !QFileInfo::exists(storePath) && QFileInfo(legacyFileFor(storePath)).isFile();
}

bool run(const QString &storePath, Messages &messages, const QDateTime &now, QWidget *parent, const ReaderFactory &readers)
{
    const QString legacyFile = legacyFileFor(storePath);
    // With the store already present or no old file beside it, start simply goes on.
    if (!isOffered(storePath))
        return true;
    if (!messages.question(QStringLiteral("فایل برنامه قبلی (%1) در این پوشه هست و بانک این برنامه هنوز ساخته نشده است.\n"
                                          "داده‌های آن به بانک تازه منتقل شود؟")
                               .arg(QDir::toNativeSeparators(legacyFile))))
        return true;
    try {
        ImportProgress progress(parent);
        progress.showReading(legacyFile);
        std::unique_ptr<LegacyTableReader> reader =
            readers ? readers(legacyFile) : std::make_unique<IsolatedMdbReader>(legacyFile);
        LegacyImport import(*reader);
        import.setProgress([&](const QString &table, qint64 done, qint64 total) { progress.show(table, done, total); });
        const LegacyImportReport report = import.run(storePath, false, now);
        messages.info(QStringLiteral("انتقال انجام شد.\n") + report.summaryLines().join(QLatin1Char('\n')));
        return true;
    } catch (const DataError &error) {
        messages.error(error.message()
                       + QStringLiteral("\nبرنامه بسته می‌شود. پس از درست کردن فایل دوباره آن را اجرا کنید؛ "
                                        "برای شروع با بانک خالی به پرسش انتقال «خیر» بگویید."));
        return false;
    }
}

} // namespace vajh::LegacyImportOffer
