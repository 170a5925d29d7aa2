#pragma once

// project
#include "ostrel/types.h"

// Qt
#include <QString>

// std
#include <functional>

/// Host files on their way onto a disk or off it: free names in a folder and files
/// written without ever replacing one.
namespace tavrik::Transfer {

/// `filename` numbered for the n-th try: GAME.prg for 1, then GAME 2.prg, GAME 3.prg …
[[nodiscard]] QString numberedName(const QString& filename, int n);

/// The path in `folder` of the first numbered name at which nothing exists yet, not even a
/// link that points nowhere.
[[nodiscard]] QString freePath(const QString& folder, const QString& filename);

struct Written {
    /// The new file; empty when nothing was written.
    QString path;
    /// Why nothing was written, in the system's words.
    QString error;
};

/// Called with a path that looks free just before the file is created there.
using BeforeCreate = std::function<void(const QString& path)>;

/// Writes `data` into `folder` as a new file under the first free numbered name. Each file
/// is created exclusively, so nothing that exists is written over, not even a file that
/// appears between the look and the write: the next number is tried instead. A file that
/// fails half written is removed again.
[[nodiscard]] Written writeNewFile(const QString& folder, const QString& filename, const ostrel::Bytes& data,
                                   const BeforeCreate& beforeCreate = {});

} // namespace tavrik::Transfer
