#include "tavrik/platform/posix_file.h"

// Qt
#include <QFile>

// std
#include <cerrno>
#include <cstring>

// POSIX
#include <sys/stat.h>
#include <unistd.h>

namespace tavrik::PosixFile {

QByteArray encoded(const QString& path) { return QFile::encodeName(path); }

QString describe(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

QString writeAllAndClose(int fd, const ostrel::Bytes& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t written = ::write(fd, data.data() + done, data.size() - done);
        if (written < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            ::close(fd);
            return describe(error);
        }
        done += static_cast<std::size_t>(written);
    }
    // A full disk or a network folder may only say so when the file is closed.
    if (::close(fd) != 0 && errno != EINTR) return describe(errno);
    return {};
}

bool occupied(const QString& path) {
    struct stat status {};
    return ::lstat(encoded(path).constData(), &status) == 0;
}

} // namespace tavrik::PosixFile
