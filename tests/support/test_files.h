#pragma once

#include "data/services/data_error.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QString>
#include <QTest>

#include <functional>

namespace vajh::test {

// A file's bytes; empty when it cannot be read.
inline QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes the bytes as the file's whole content; a file that cannot be written fails the test.
inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

// The system's own words for a file that is not there, as a program reading one is told them
// ("No such file or directory" on Linux; Windows and Wine word it otherwise).
inline QString missingFileText()
{
    QFile file(QStringLiteral("no file by this name.none"));
    return file.open(QIODevice::ReadOnly) ? QString() : file.errorString();
}

// A file's SHA-256, or nothing when it cannot be read: tells whether a run changed it.
inline QByteArray fileDigest(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256) : QByteArray();
}


// An empty file at `path` (a lock, a side file, a leftover a test puts in place).
inline void touchFile(const QString &path)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
}

// The message of the DataError `run` throws; empty when it throws none.
inline QString dataErrorOf(const std::function<void()> &run)
{
    try {
        run();
    } catch (const DataError &error) {
        return error.message();
    }
    return {};
}

} // namespace vajh::test
