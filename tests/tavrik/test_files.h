#pragma once

// Whole-file reads and writes for tests that put images and host files into a test folder.

// project
#include "ostrel/ostrel.h"

// Qt
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>

namespace test_files {

/// The file's bytes, or nothing when it cannot be read.
inline QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

inline void writeAll(const QString& path, const ostrel::Bytes& bytes) {
    writeAll(path, QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
}

} // namespace test_files
