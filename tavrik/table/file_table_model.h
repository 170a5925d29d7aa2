#pragma once

// project
#include "ostrel/dir_entry.h"
#include "ostrel/disk_health.h"
#include "ostrel/disk_image.h"
#include "ostrel/recovery.h"

// Qt
#include <QAbstractTableModel>
#include <QFont>

// std
#include <functional>
#include <optional>
#include <vector>

namespace tavrik {

/// The directory of one image as table rows: Blocks, a warning mark, Name, Type, Size, Start.
/// It lists the image again whenever it is given one; rows are identified by DirEntry::id.
class FileTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    /// The warning mark has a narrow column of its own, so that the names stay aligned and
    /// directory art reads as a picture.
    enum Column { blocksColumn, warningColumn, nameColumn, typeColumn, sizeColumn, startColumn, columnTotal };

    /// The DirEntry::id of a row.
    static constexpr int entryIdRole = Qt::UserRole + 1;
    /// The file's blocks with problems, one per line, as its name's tooltip says them.
    static constexpr int warningRole = Qt::UserRole + 2;
    /// True for a row of a scratched file.
    static constexpr int scratchedRole = Qt::UserRole + 3;
    /// The name as typed to find it: its characters without the quotes.
    static constexpr int searchRole = Qt::UserRole + 4;
    /// What the column sorts by: a number, or text compared without regard to case.
    static constexpr int sortRole = Qt::UserRole + 5;

    /// What a file was recognised as, for the Type column's tooltip.
    using KindReader = std::function<QString(const ostrel::DiskImage& image, const ostrel::DirEntry& entry)>;

    explicit FileTableModel(QObject* parent = nullptr);
    /// `readKind` reads and recognises a file in kindOf()'s place, so a test sees when files are read.
    explicit FileTableModel(KindReader readKind, QObject* parent = nullptr);

    /// Reads the file and names what it was recognised as ("Koala Painter picture"); empty
    /// when unknown, for a 0-block entry, or when its chain cannot be read.
    [[nodiscard]] static QString kindOf(const ostrel::DiskImage& image, const ostrel::DirEntry& entry);

    /// The font of every cell: monospaced, with the PETSCII glyphs.
    [[nodiscard]] const QFont& font() const { return font_; }

    /// `health`, the image's report when the caller has one, marks the files whose chain
    /// touches an error sector or a cross-linked block.
    /// With `showScratched`, the scratched files that still name a file follow the live
    /// ones, dimmed, their state in the Type column's tooltip.
    /// Files are read for the Type column's tooltips only when the image's bytes changed
    /// since the last call: a window redraws for a new character set with the same image.
    void setImage(const ostrel::DiskImage& image, bool lowercase, const ostrel::DiskHealth* health = nullptr,
                  bool showScratched = false);

    [[nodiscard]] const std::vector<ostrel::DirEntry>& entries() const { return entries_; }
    [[nodiscard]] const std::vector<ostrel::ScratchedFile>& scratched() const { return scratched_; }
    /// The scratched file of the slot `id`, when it is listed.
    [[nodiscard]] const ostrel::ScratchedFile* scratchedOf(int id) const;
    /// What the Type column says of a scratched file.
    [[nodiscard]] static QString scratchedLabel();
    /// The row showing the slot `id`, or -1.
    [[nodiscard]] int rowOf(int id) const;
    /// The entry a row shows, a scratched one too; `row` must be below rowCount().
    [[nodiscard]] const ostrel::DirEntry& entryAt(int row) const;
    /// The character set the names are shown in.
    [[nodiscard]] bool lowercase() const { return lowercase_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    /// Rows can be dragged out; drops land on the table as a whole, never on a row.
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }
    Qt::DropActions supportedDropActions() const override { return Qt::CopyAction; }

private:
    [[nodiscard]] QVariant scratchedData(std::size_t row, int column, int role) const;
    [[nodiscard]] QVariant sortKey(int row, int column) const;
    /// "HELLO WORLD, PRG, 2 blocks, locked": the row as a screen reader says it.
    [[nodiscard]] QString spokenRow(const ostrel::DirEntry& entry, int blocks, bool scratched) const;

    std::vector<ostrel::DirEntry> entries_;
    /// Listed after the entries.
    std::vector<ostrel::ScratchedFile> scratched_;
    std::vector<QString> scratchedSizes_;
    std::vector<QString> sizes_;
    /// The sizes in bytes, live entries then scratched ones, to sort by; -1 where none can be told.
    std::vector<qint64> byteCounts_;
    /// Per row, where the file's chain breaks and the blocks of it that have problems; empty
    /// for a sound file.
    std::vector<QString> warnings_;
    KindReader readKind_;
    /// The Type column's tooltips: what each file was recognised as.
    std::vector<QString> kinds_;
    /// The image kinds_ were read from, for entries_.
    std::optional<ostrel::DiskImage> kindsFrom_;
    /// The Size column's tooltips: where the chain breaks, so that no size can be told.
    std::vector<QString> breaks_;
    bool lowercase_ = false;
    QFont font_;
};

} // namespace tavrik
