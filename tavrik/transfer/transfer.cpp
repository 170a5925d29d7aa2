#include "tavrik/transfer/transfer.h"

// project
#include "hostio/reading.h"
#include "hostio/writing.h"
#include "tavrik/platform/engine_texts.h"
#include "tavrik/platform/text.h"

// Qt
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

// std
#include <cerrno>

// POSIX
#include <fcntl.h>
#include <ftw.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrik::Transfer {

namespace {

/// The catalogue's context for these texts.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(Transfer)
};

/// A host-I/O description for the user: the system's words come in its locale's encoding.
QString described(const hostio::Result& result) { return QString::fromLocal8Bit(result.description); }

/// A real folder (not a link to one) of this user that nobody else may enter.
bool isPrivateFolder(const QString& path) {
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0) return false;
    return S_ISDIR(status.st_mode) && status.st_uid == ::geteuid() && (status.st_mode & 0077) == 0;
}

/// Creates `path` with mode 0700 unless something is there already; true when a private
/// folder is there afterwards.
bool makePrivateFolder(const QString& path) {
    if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0 && errno != EEXIST) return false;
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
    ::nftw(QFile::encodeName(path).constData(), removeEntry, openFolders, FTW_DEPTH | FTW_PHYS | FTW_MOUNT);
}

/// The folder at `path`, never through a link, opened with an exclusive lock on it; -1
/// when it is no folder, or another open of it holds the lock, or it cannot be locked.
int lockedFolder(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
    ::close(fd);
    return -1;
}

/// Whether `path` still names the folder open at `fd`: a start that cleared the drags
/// folder meanwhile may have taken a folder for stale before it was locked.
bool stillNames(const QString& path, int fd) {
    struct stat named {};
    struct stat open {};
    return ::lstat(QFile::encodeName(path).constData(), &named) == 0 && ::fstat(fd, &open) == 0 &&
           named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

/// Removes everything in the drags folder that no running instance holds. A folder that
/// cannot be locked where locks do not work is kept: it cannot be told stale.
void removeStale(const QString& root) {
    const QStringList names =
        QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        const QString path = QDir(root).filePath(name);
        struct stat status {};
        if (::lstat(QFile::encodeName(path).constData(), &status) != 0) continue;
        if (!S_ISDIR(status.st_mode)) {
            ::unlink(QFile::encodeName(path).constData());
            continue;
        }
        const int lock = lockedFolder(path);
        if (lock < 0) continue;
        removeTree(path);
        ::close(lock);
    }
}

} // namespace

DragsFolder::DragsFolder(DragsFolder&& other) noexcept
    : path_(std::exchange(other.path_, {})), lock_(std::exchange(other.lock_, -1)) {}

DragsFolder& DragsFolder::operator=(DragsFolder&& other) noexcept {
    if (this != &other) {
        if (lock_ >= 0) ::close(lock_);
        path_ = std::exchange(other.path_, {});
        lock_ = std::exchange(other.lock_, -1);
    }
    return *this;
}

DragsFolder::~DragsFolder() {
    if (lock_ >= 0) ::close(lock_);
}

Written writeNewFile(const QString& folder, const QString& filename, const ostrel::Bytes& data) {
    const hostio::Result written = hostio::createNumbered(nativePath(folder), nativePath(filename), data);
    if (!written.ok()) return {{}, described(written)};
    return {fromNativePath(written.path), {}};
}

HostFiles hostFiles(const QStringList& paths) {
    HostFiles result;
    for (const QString& path : paths) {
        const QString name = QFileInfo(path).fileName();
        hostio::Contents read = hostio::readCapped(nativePath(path), ostrel::HostFile::largestSize());
        switch (read.result.kind) {
        case hostio::Result::Kind::ok: {
            if (const auto why = ostrel::HostFile::refusalMessage(toUtf8(name), read.bytes)) {
                result.failures << name + QStringLiteral(": ") + EngineTexts::text(*why);
                break;
            }
            const std::optional<std::string> text = ostrel::HostFile::nameText(toUtf8(name), read.bytes);
            IncomingFile incoming{ostrel::HostFile::fromHost(toUtf8(name), std::move(read.bytes)), name};
            incoming.nameChanged = text && ostrel::HostFile::storedName(*text).changed();
            result.files.push_back(std::move(incoming));
            break;
        }
        // Anything but a plain file (a folder, a pipe, a device, a path gone meanwhile) has
        // no contents to copy.
        case hostio::Result::Kind::notFound:
        case hostio::Result::Kind::folder:
        case hostio::Result::Kind::notRegular:
            result.failures << name + QStringLiteral(": ") + Texts::tr("folders can't be copied to a disk.");
            break;
        default: result.failures << name + QStringLiteral(": ") + described(read.result);
        }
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

DragsFolder claimDragsFolder(const QString& runtimeDir, const QString& tempDir) {
    const QString base = userFolder(runtimeDir, tempDir);
    if (base.isEmpty()) return {};
    const QString root = QDir(base).filePath(QString::fromLatin1(tempFolderName));
    // Anything but a private folder there (a link, a file) goes, as itself.
    if (!isPrivateFolder(root)) removeTree(root);
    if (!makePrivateFolder(root)) return {};
    removeStale(root);
    for (int attempt = 0; attempt < 10; ++attempt) {
        const QString folder = QDir(root).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
        // Another start may take a folder for stale in the moment before it is locked, and
        // remove it: then a new one is made.
        if (!makePrivateFolder(folder)) continue;
        const int lock = lockedFolder(folder);
        if (lock >= 0 && stillNames(folder, lock)) return DragsFolder(folder, lock);
        if (lock >= 0) ::close(lock);
    }
    return {};
}

QString tempRoot() {
    static const DragsFolder folder = claimDragsFolder(qEnvironmentVariable("XDG_RUNTIME_DIR"), QDir::tempPath());
    return folder.path();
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
