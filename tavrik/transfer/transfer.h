#pragma once

// project
#include "ostrel/host_file.h"
#include "ostrel/types.h"

// Qt
#include <QString>
#include <QStringList>

// std
#include <functional>
#include <optional>
#include <vector>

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

/// More than the largest disk can hold (a D81's 3160 blocks, plus a PC64 header): a host
/// file this long is refused before it is read.
inline constexpr qint64 maxHostFileSize = 3160 * 254 + 26;

struct HostFiles {
    std::vector<ostrel::HostFile> files;
    /// One line per path that was not taken: its name, ": " and why.
    QStringList failures;
};

/// Reads the host files at `paths`, in order. A folder, a vanished path or anything else
/// that is not a plain file gives the folder line; a file larger than any disk the
/// disk-full line with `blocksFree`, the free blocks of the disk they are meant for.
[[nodiscard]] HostFiles hostFiles(const QStringList& paths, int blocksFree);

/// A folder only this user can enter: `runtimeDir` when it is one, otherwise
/// "tavrik-<uid>" in `tempDir`, created with mode 0700 and refused unless it is a real
/// folder of this user closed to others. Empty when there is no such folder.
[[nodiscard]] QString userFolder(const QString& runtimeDir, const QString& tempDir);

/// userFolder() of $XDG_RUNTIME_DIR and the temporary directory.
[[nodiscard]] QString userFolder();

/// The name of the drags folder inside the per-user folder.
inline constexpr char tempFolderName[] = "Tavrik Drags";

/// The drags folder for this run, inside userFolder(). Whatever the drags folder held is removed first, links as links, never what
/// they point at. Empty when no safe folder can be had. The folder itself is not created.
[[nodiscard]] QString prepareTempRoot(const QString& runtimeDir, const QString& tempDir);

/// prepareTempRoot() of $XDG_RUNTIME_DIR and the temporary directory, worked out and
/// cleared on the first call of a run and remembered after.
[[nodiscard]] QString tempRoot();

/// Writes `data` as `name` into a new folder of its own in tempRoot(); the file's path,
/// or nothing when it could not be written.
[[nodiscard]] std::optional<QString> writeTemp(const QString& name, const ostrel::Bytes& data);

} // namespace tavrik::Transfer
