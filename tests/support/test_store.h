#pragma once

#include <QString>
#include <QTemporaryDir>
#include <QVariantMap>

namespace vajh::test {

// A fresh store in a temporary folder, made the shared connection's store for the test's life.
class TestStore
{
public:
    explicit TestStore(int lastYear = 1396);
    ~TestStore();

    QString path() const { return m_path; }
    QString folder() const { return m_dir.path(); }
    // Inserts one row straight into a table (column -> value); returns its ID.
    qint64 insert(const QString &table, const QVariantMap &values);
    // A single value read straight from the store.
    QVariant scalar(const QString &sql, const QVariantList &values = {});
    int count(const QString &table);

private:
    QTemporaryDir m_dir;
    QString m_path;
};

// Where the source tree is (for fixtures).
QString sourceDir();

} // namespace vajh::test
