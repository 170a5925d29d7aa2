#include "tavrik/transfer.h"

// project
#include "tavrik/posix_file.h"

// Qt
#include <QDir>

// std
#include <cerrno>

// POSIX
#include <fcntl.h>
#include <unistd.h>

namespace tavrik::Transfer {

namespace {

/// More numbered names than any folder holds; past it the folder is taken to be full.
constexpr int lastNumber = 100000;

} // namespace

QString numberedName(const QString& filename, int n) {
    if (n <= 1) return filename;
    // A leading dot starts a hidden name, not an extension.
    const qsizetype dot = filename.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0) return QStringLiteral("%1 %2").arg(filename).arg(n);
    return QStringLiteral("%1 %2%3").arg(filename.left(dot)).arg(n).arg(filename.mid(dot));
}

QString freePath(const QString& folder, const QString& filename) {
    const QDir dir(folder);
    for (int n = 1; n < lastNumber; ++n) {
        const QString path = dir.filePath(numberedName(filename, n));
        if (!PosixFile::occupied(path)) return path;
    }
    return dir.filePath(numberedName(filename, lastNumber));
}

Written writeNewFile(const QString& folder, const QString& filename, const ostrel::Bytes& data,
                     const BeforeCreate& beforeCreate) {
    const QDir dir(folder);
    for (int n = 1; n <= lastNumber; ++n) {
        const QString path = dir.filePath(numberedName(filename, n));
        if (PosixFile::occupied(path)) continue;
        if (beforeCreate) beforeCreate(path);
        // O_EXCL refuses any name that is taken by now, a link included.
        const int fd = ::open(PosixFile::encoded(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return {{}, PosixFile::describe(errno)};
        }
        const QString error = PosixFile::writeAllAndClose(fd, data);
        if (!error.isEmpty()) {
            ::unlink(PosixFile::encoded(path).constData());
            return {{}, error};
        }
        return {path, {}};
    }
    return {{}, PosixFile::describe(EEXIST)};
}

} // namespace tavrik::Transfer
