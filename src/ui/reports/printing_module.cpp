/*
 * Finds and calls a printing function kept in a separately loaded library. find tries the folders
 * in order and resolves the function from the first module file that exists; print does this
 * search through defaultFolders and keeps the result in a static. print hands the caller's
 * std::function to the module as a capture-free function plus a void pointer to it.
 */
#include "ui/reports/printing_module.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace vajh::PrintingModule {

QStringList defaultFolders()
{
    const QString programFolder = QCoreApplication::applicationDirPath();
    return {programFolder, QDir::cleanPath(programFolder + QStringLiteral("/../lib/vajh"))};
}

PaperPrinting::PrintFunction find(const QStringList &folders, QString *error)
{
    QStringList tried;
    for (const QString &folder : folders) {
        const QString path = QDir(folder).filePath(QLatin1String(PaperPrinting::kModuleFileName));
        // Missing files are only gathered for the message. The first existing file decides the
        // result, so a later folder is not tried when that file fails to load.
        if (!QFileInfo::exists(path)) {
            tried.append(path);
            continue;
        }
        QLibrary module(path);
        auto function = reinterpret_cast<PaperPrinting::PrintFunction>(module.resolve(PaperPrinting::kPrintFunctionName));
        if (function)
            return function; // QLibrary keeps it loaded once resolved
        if (error)
            *error = module.errorString();
        return nullptr;
    }
    if (error)
        *error = QStringLiteral("ماژول چاپ پیدا نشد (%1)").arg(tried.join(QStringLiteral("، ")));
    return nullptr;
}

PaperPrinting::Outcome print(QWidget *parent, const QPageLayout &layout,
                             const std::function<bool(QPagedPaintDevice &)> &paint, QString *error)
{
    // Stays null after a failed search, so the next print searches again.
    static PaperPrinting::PrintFunction function = nullptr; // found once, on the window thread
    if (!function)
        function = find(defaultFolders(), error);
    if (!function)
        return PaperPrinting::Failed;
    auto paintThrough = [](void *context, QPagedPaintDevice &device) {
        return (*static_cast<const std::function<bool(QPagedPaintDevice &)> *>(context))(device);
    };
    // The void pointer is the address of the caller's paint function, valid only during this call;
    // paintThrough casts it back and calls it with the device.
    return PaperPrinting::Outcome(function(parent, layout, paintThrough, const_cast<void *>(static_cast<const void *>(&paint))));
}

} // namespace vajh::PrintingModule
