#pragma once

#include "movein/legacy_table_reader.h"

#include <QString>

namespace vajh {

// Reads a Jet 4 file of the old program with mdbtools' libmdb, read-only. A Jet database password
// does not encrypt the data, so none is needed.
class MdbTableReader : public LegacyTableReader
{
public:
    // Throws DataError when the file cannot be opened as a Jet file.
    explicit MdbTableReader(const QString &path);
    ~MdbTableReader() override;
    MdbTableReader(const MdbTableReader &) = delete;
    MdbTableReader &operator=(const MdbTableReader &) = delete;

    QStringList tableNames() override;
    QList<LegacyColumn> columns(const QString &table) override;
    qint64 rowCount(const QString &table) override;
    void readRows(const QString &table, const std::function<void(const LegacyRow &)> &take) override;

private:
    struct Handle;
    Handle *m_handle;
    QString m_path;
};

} // namespace vajh
