#pragma once

#include "data/data_error.h"

#include <QFile>
#include <QString>
#include <QTest>

#include <functional>

namespace vajh::test {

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
