#pragma once

#include <QAbstractFileIconProvider>
#include <QFileInfo>
#include <QIcon>
#include <QString>

namespace vajh {

// Icons and type names for a file dialog from an entry's kind alone, for every dialog that may list
// the store's folder (the export panels' folder chooser, the print dialog's file browser). Qt's own
// provider asks the MIME database, which opens a file to read its first bytes when the name says
// nothing; the system's record locks belong to the process, so closing any descriptor of the store
// or its -wal/-shm drops every lock the engine holds on the store. Header only: the printing module
// is loaded on demand and shares no code with the windows.
class KindOnlyIcons : public QAbstractFileIconProvider
{
public:
    QIcon icon(const QFileInfo &info) const override
    {
        return QAbstractFileIconProvider::icon(info.isDir() ? QAbstractFileIconProvider::Folder
                                                            : QAbstractFileIconProvider::File);
    }
    QString type(const QFileInfo &info) const override
    {
        return info.isDir() ? QStringLiteral("پوشه") : QStringLiteral("فایل");
    }
};

} // namespace vajh
