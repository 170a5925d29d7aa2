#include "tavrik/transfer/transfer.h"

// project
#include "ostrel/disk_error.h"
#include "ostrel/sizes.h"
#include "tavrik/platform/posix_file.h"
#include "tavrik/platform/text.h"

// Qt
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

// std
#include <cerrno>

// POSIX
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrik::Transfer {

namespace {

/// More numbered names than any folder holds; past it the folder is taken to be full.
constexpr int lastNumber = 100000;

/// A real folder (not a link to one) of this user that nobody else may enter.
bool isPrivateFolder(const QString& path) {
    struct stat status {};
    if (::lstat(PosixFile::encoded(path).constData(), &status) != 0) return false;
    return S_ISDIR(status.st_mode) && status.st_uid == ::geteuid() && (status.st_mode & 0077) == 0;
}

/// Creates `path` with mode 0700 unless something is there already; true when a private
/// folder is there afterwards.
bool makePrivateFolder(const QString& path) {
    if (::mkdir(PosixFile::encoded(path).constData(), 0700) != 0 && errno != EEXIST) return false;
    return isPrivateFolder(path);
}

int removeEntry(const char* path, const struct stat*, int, struct FTW*) {
    ::remove(path);
    return 0;
}

/// Removes `path` and, when it is a folder, everything in it, depth first; a link is
/// removed as a link and never followed, wherever it sits.
void removeTree(const QString& path) {
    constexpr int openFolders = 16;
    ::nftw(PosixFile::encoded(path).constData(), removeEntry, openFolders, FTW_DEPTH | FTW_PHYS | FTW_MOUNT);
}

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

HostFiles hostFiles(const QStringList& paths, int blocksFree) {
    HostFiles result;
    for (const QString& path : paths) {
        const QString name = QFileInfo(path).fileName();
        const auto fail = [&](const QString& why) { result.failures << name + QStringLiteral(": ") + why; };
        // Anything but a plain file (a folder, a pipe, a device) has no contents to copy.
        if (!QFileInfo(path).isFile()) {
            fail(QStringLiteral("folders can't be copied to a disk."));
            continue;
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            fail(file.errorString());
            continue;
        }
        const auto tooLarge = [&](qint64 size) {
            const int needed = static_cast<int>(ostrel::blocksFor(static_cast<std::size_t>(size)));
            fail(fromUtf8(ostrel::DiskError::diskFull(needed, blocksFree).description()));
        };
        if (file.size() > maxHostFileSize) {
            tooLarge(file.size());
            continue;
        }
        // Read no more than a disk could hold, even from a file that grows meanwhile.
        const QByteArray bytes = file.read(maxHostFileSize + 1);
        if (bytes.size() > maxHostFileSize) {
            tooLarge(bytes.size());
            continue;
        }
        if (file.error() != QFileDevice::NoError) {
            fail(file.errorString());
            continue;
        }
        ostrel::Bytes data(bytes.begin(), bytes.end());
        result.files.push_back(ostrel::HostFile::fromHost(toUtf8(name), std::move(data)));
    }
    return result;
}

QString userFolder(const QString& runtimeDir, const QString& tempDir) {
    if (!runtimeDir.isEmpty() && isPrivateFolder(runtimeDir)) return runtimeDir;
    // A name in a shared folder that anyone could have taken first: it is used only when
    // it turns out to be ours alone.
    const QString folder = QDir(tempDir).filePath(QStringLiteral("tavrik-%1").arg(::geteuid()));
    return makePrivateFolder(folder) ? folder : QString();
}

QString userFolder() { return userFolder(qEnvironmentVariable("XDG_RUNTIME_DIR"), QDir::tempPath()); }

QString prepareTempRoot(const QString& runtimeDir, const QString& tempDir) {
    const QString base = userFolder(runtimeDir, tempDir);
    if (base.isEmpty()) return {};
    const QString root = QDir(base).filePath(QString::fromLatin1(tempFolderName));
    removeTree(root);
    return root;
}

QString tempRoot() {
    static const QString root =
        prepareTempRoot(qEnvironmentVariable("XDG_RUNTIME_DIR"), QDir::tempPath());
    return root;
}

std::optional<QString> writeTemp(const QString& name, const ostrel::Bytes& data) {
    const QString root = tempRoot();
    if (root.isEmpty() || !makePrivateFolder(root)) return std::nullopt;
    const QString folder = QDir(root).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    if (!makePrivateFolder(folder)) return std::nullopt;
    const Written written = writeNewFile(folder, name, data);
    if (written.path.isEmpty()) return std::nullopt;
    return written.path;
}

} // namespace tavrik::Transfer
