#pragma once

// project
#include "ostrel/types.h"

// Qt
#include <QByteArray>
#include <QString>

/// The few file-system calls that must not follow a link or write over a file, on
/// descriptors, where Qt's file classes offer no such promise.
namespace tavrik::PosixFile {

/// The path in the file system's own encoding.
[[nodiscard]] QByteArray encoded(const QString& path);

/// The system's description of an errno value, for the user.
[[nodiscard]] QString describe(int error);

/// Writes every byte to `fd`, retrying short writes, then closes it. The error's
/// description, or an empty string on success.
[[nodiscard]] QString writeAllAndClose(int fd, const ostrel::Bytes& data);

/// Whether something, even a link that points nowhere, is at `path`. A path that cannot be
/// looked at counts as free: creating the file there then says why it cannot be.
[[nodiscard]] bool occupied(const QString& path);

} // namespace tavrik::PosixFile
