#pragma once

// project
#include "ostrel/host_file.h"
#include "ostrel/types.h"

// Qt
#include <QString>
#include <QStringList>

// std
#include <optional>
#include <utility>
#include <vector>

/// Host files on their way onto a disk or off it, through hostio: files read for a disk,
/// files written without ever replacing one, and the private folders drags go through.
namespace tavrik::Transfer {

struct Written {
    /// The new file; empty when nothing was written.
    QString path;
    /// Why nothing was written, in the system's words.
    QString error;
};

/// Writes `data` into `folder` as a new file under the first free numbered name, as
/// hostio::createNumbered does: nothing that exists is ever written over.
[[nodiscard]] Written writeNewFile(const QString& folder, const QString& filename, const ostrel::Bytes& data);

/// A file on its way onto a disk, with what the user knows it by.
struct IncomingFile {
    ostrel::HostFile file;
    /// The host file's name ("data.usr"); empty for a file dragged from another window.
    QString hostName;
    /// The name was made from the host name's text and reads back otherwise: cut to 16
    /// characters, or "-" for characters PETSCII lacks or the drive reads as syntax.
    bool nameChanged = false;
    /// Set for a line of directory art from another window: its whole type byte. It lands
    /// as a 0-block entry under exactly its name, taking nothing but directory room.
    std::optional<std::uint8_t> artLine = std::nullopt;
    /// For an art line whose file comes in the same batch: that file's place in the batch.
    /// The line then lands as another name of the file's copy, otherwise as a DEL line.
    std::optional<std::size_t> aliasOf = std::nullopt;
    /// From another window: the entry's whole type byte, lock and closed bits included.
    std::optional<std::uint8_t> typeByte = std::nullopt;
    /// From another window, for an art line: where its entry pointed.
    std::optional<ostrel::TrackSector> artStart = std::nullopt;
};

struct HostFiles {
    std::vector<IncomingFile> files;
    /// One line per path that was not taken: its name, ": " and why.
    QStringList failures;
};

/// Reads the host files at `paths`, in order, as hostio::readCapped does: a file larger than
/// any disk takes (ostrel::HostFile::largestSize()) is refused unread. A folder, a vanished
/// path or anything else that is not a plain file gives the folder line.
[[nodiscard]] HostFiles hostFiles(const QStringList& paths);

/// A folder only this user can enter: `runtimeDir` when it is one, otherwise
/// "tavrik-<uid>" in `tempDir`, created with mode 0700 and refused unless it is a real
/// folder of this user closed to others. Empty when there is no such folder.
[[nodiscard]] QString userFolder(const QString& runtimeDir, const QString& tempDir);

/// userFolder() of $XDG_RUNTIME_DIR and the temporary directory.
[[nodiscard]] QString userFolder();

/// The name of the drags folder inside the per-user folder.
inline constexpr char tempFolderName[] = "Tavrik Drags";

/// One running instance's folder inside the drags folder, where the files of its drags
/// are written. Whether its instance still runs is told by a lock held on the folder for
/// the instance's lifetime, not by the instance's socket: the kernel drops a lock however
/// the process ends, a crash included, while a socket file outlives a crash and a live
/// instance may be too busy to answer on it. Move-only; the folder stays when this ends,
/// for a program that reads a dropped file late, until a later start clears it.
class DragsFolder {
public:
    DragsFolder() = default;
    DragsFolder(QString path, int lock) : path_(std::move(path)), lock_(lock) {}
    DragsFolder(DragsFolder&& other) noexcept;
    DragsFolder& operator=(DragsFolder&& other) noexcept;
    DragsFolder(const DragsFolder&) = delete;
    DragsFolder& operator=(const DragsFolder&) = delete;
    ~DragsFolder();

    /// Empty when no safe folder could be had.
    [[nodiscard]] const QString& path() const { return path_; }

private:
    QString path_;
    int lock_ = -1;
};

/// A new folder of this instance in the drags folder inside userFolder(), made private and
/// locked. First the drags folder loses what no running instance holds: the folders of
/// instances that have ended and anything else in it, links as links, never what they
/// point at. An instance on another display keeps its folder and the drags in it.
[[nodiscard]] DragsFolder claimDragsFolder(const QString& runtimeDir, const QString& tempDir);

/// This run's folder: claimDragsFolder() of $XDG_RUNTIME_DIR and the temporary directory,
/// claimed on the first call and held until the process ends. Empty when there is none.
[[nodiscard]] QString tempRoot();

/// Writes `data` as `name` into a new folder of its own in tempRoot(); the file's path,
/// or nothing when it could not be written.
[[nodiscard]] std::optional<QString> writeTemp(const QString& name, const ostrel::Bytes& data);

} // namespace tavrik::Transfer
