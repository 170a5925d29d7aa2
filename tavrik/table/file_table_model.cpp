#include "tavrik/table/file_table_model.h"

// project
#include "ostrel/file_kinds.h"
#include "tavrik/blockmap/block_health_texts.h"
#include "tavrik/platform/c64_color.h"
#include "tavrik/platform/disk_listing.h"
#include "tavrik/platform/fonts.h"
#include "tavrik/platform/engine_texts.h"
#include "tavrik/platform/text.h"
#include "ostrel/petscii.h"

// Qt
#include <QApplication>
#include <QFontInfo>
#include <QIcon>
#include <QStyle>
#include <QGuiApplication>
#include <QPalette>
#include <QStringList>

// std
#include <algorithm>
#include <optional>
#include <utility>

namespace tavrik {

namespace {

QColor secondaryText() {
    QColor colour = QGuiApplication::palette().color(QPalette::WindowText);
    colour.setAlphaF(0.55f);
    return colour;
}

/// The mark of a file whose chain touches a damaged or shared block.
QIcon warningIcon() {
    static const QIcon icon = QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
    return icon;
}

} // namespace

QString FileTableModel::kindOf(const ostrel::DiskImage& image, const ostrel::DirEntry& entry) {
    // A 0-block entry (an art line, a second name for a chain) has no bytes of its own.
    if (entry.blocks == 0) return {};
    try {
        const ostrel::Bytes data = image.readFile(entry);
        return EngineTexts::kindText(ostrel::FileKinds::recognise(data, entry.fileType() == ostrel::CBMFileType::prg));
    } catch (const ostrel::DiskError&) {
        return {};
    }
}

FileTableModel::FileTableModel(QObject* parent) : FileTableModel(&FileTableModel::kindOf, parent) {}

FileTableModel::FileTableModel(KindReader readKind, QObject* parent)
    : QAbstractTableModel(parent), readKind_(std::move(readKind)) {
    const int body = QFontInfo(QGuiApplication::font()).pixelSize();
    // Names need the PETSCII fallbacks; numbers need digits of equal width to line up.
    font_ = Fonts::monospace(body);
}

void FileTableModel::setImage(const ostrel::DiskImage& image, bool lowercase, const ostrel::DiskHealth* health,
                              bool showScratched) {
    std::optional<ostrel::DiskHealth> own;
    if (!health) health = &own.emplace(image);
    std::vector<ostrel::DirEntry> entries = health->entries();
    std::vector<QString> sizes;
    std::vector<qint64> byteCounts;
    std::vector<QString> warnings;
    std::vector<QString> breaks;
    sizes.reserve(entries.size());
    warnings.reserve(entries.size());
    const bool sound = health->counts().crossLinked == 0 && health->counts().errorSectors == 0;
    for (std::size_t e = 0; e < entries.size(); ++e) {
        // A 0-block entry (an art line, a second name for a chain) owns no bytes of its own.
        const std::optional<int> size =
            entries[e].blocks == 0 ? std::nullopt : DiskListing::fileSize(image, entries[e]);
        sizes.push_back(entries[e].blocks == 0 ? QString() : DiskListing::sizeText(size));
        byteCounts.push_back(size.value_or(-1));
        // A chain that breaks is named first: it is why the file cannot be read whole.
        // An art line or an alias has no chain of its own to break.
        breaks.push_back(health->role(static_cast<int>(e)) == ostrel::EntryRole::file
                             ? BlockHealthTexts::chainBreak(image, entries[e])
                             : QString());
        QStringList warning{breaks.back()};
        if (!sound) warning << BlockHealthTexts::fileWarning(*health, static_cast<int>(e), lowercase);
        warning.removeAll(QString());
        warnings.push_back(warning.join(QLatin1Char('\n')));
    }
    // Reading every file is most of a redraw's cost on a full disk; the same files in the
    // same bytes are what they were.
    const bool sameFiles = kindsFrom_ && entries == entries_ && *kindsFrom_ == image;
    std::vector<QString> kinds;
    if (!sameFiles) {
        kinds.reserve(entries.size());
        for (const ostrel::DirEntry& entry : entries) kinds.push_back(readKind_(image, entry));
    }

    // Rows change in place, never by a reset, so the view keeps its current row and the
    // keyboard goes on from where it was.
    std::vector<ostrel::ScratchedFile> scratched = showScratched ? ostrel::scratchedFiles(image)
                                                                 : std::vector<ostrel::ScratchedFile>{};
    // What can still be read of each: all of a whole file, the part before the first reused block.
    std::vector<QString> scratchedSizes;
    for (const ostrel::ScratchedFile& file : scratched) {
        const bool lost = file.state == ostrel::ScratchedFile::State::lost;
        const qint64 readable = lost ? -1 : static_cast<qint64>(ostrel::scratchedBytes(image, file).size());
        byteCounts.push_back(readable);
        scratchedSizes.push_back(lost ? QString() : DiskListing::byteCountText(readable));
    }
    const int before = rowCount();
    const int after = static_cast<int>(entries.size() + scratched.size());
    const auto install = [&] {
        entries_ = std::move(entries);
        scratched_ = std::move(scratched);
        scratchedSizes_ = std::move(scratchedSizes);
        sizes_ = std::move(sizes);
        byteCounts_ = std::move(byteCounts);
        warnings_ = std::move(warnings);
        if (!sameFiles) {
            kinds_ = std::move(kinds);
            kindsFrom_ = image;
        }
        breaks_ = std::move(breaks);
        lowercase_ = lowercase;
    };
    if (after < before) {
        beginRemoveRows({}, after, before - 1);
        install();
        endRemoveRows();
    } else if (after > before) {
        beginInsertRows({}, before, after - 1);
        install();
        endInsertRows();
    } else {
        install();
    }
    const int kept = std::min(before, after);
    if (kept > 0) Q_EMIT dataChanged(index(0, 0), index(kept - 1, columnTotal - 1));
}

QString FileTableModel::scratchedLabel() { return tr("scratched"); }

QString FileTableModel::spokenRow(const ostrel::DirEntry& entry, int blocks, bool scratched) const {
    QStringList parts{petsciiText(entry.name(), lowercase_)};
    if (scratched) {
        parts << scratchedLabel();
    } else {
        const std::optional<ostrel::CBMFileType> type = entry.fileType();
        parts << (type ? fromUtf8(std::string(ostrel::label(*type))) : tr("unknown type"));
    }
    parts << (blocks == 1 ? tr("1 block") : tr("%n blocks", nullptr, blocks));
    if (!scratched && entry.isLocked()) parts << tr("locked");
    if (!scratched && !entry.isClosed()) parts << tr("not closed");
    return parts.join(QStringLiteral(", "));
}

int FileTableModel::rowOf(int id) const {
    for (std::size_t row = 0; row < entries_.size(); ++row)
        if (entries_[row].id == id) return static_cast<int>(row);
    for (std::size_t row = 0; row < scratched_.size(); ++row)
        if (scratched_[row].entry.id == id) return static_cast<int>(entries_.size() + row);
    return -1;
}

const ostrel::DirEntry& FileTableModel::entryAt(int row) const {
    const auto at = static_cast<std::size_t>(row);
    return at < entries_.size() ? entries_[at] : scratched_[at - entries_.size()].entry;
}

QVariant FileTableModel::sortKey(int row, int column) const {
    const auto at = static_cast<std::size_t>(row);
    const bool scratched = at >= entries_.size();
    const ostrel::DirEntry& entry = entryAt(row);
    switch (column) {
    case blocksColumn:
        return scratched ? static_cast<qint64>(scratched_[at - entries_.size()].chain.size()) : qint64{entry.blocks};
    // Files with a warning first, as the mark is what one sorts this column for.
    case warningColumn: return qint64{!scratched && !warnings_[at].isEmpty() ? 0 : 1};
    case nameColumn: return petsciiText(entry.name(), lowercase_);
    // By the type alone: whether a file is locked or was left open is not its type.
    case typeColumn: {
        if (scratched) return scratchedLabel();
        const std::optional<ostrel::CBMFileType> type = entry.fileType();
        return type ? fromUtf8(std::string(ostrel::label(*type))) : QStringLiteral("???");
    }
    case sizeColumn: return byteCounts_[at];
    case startColumn: return qint64{entry.firstTrack} * 256 + entry.firstSector;
    default: return {};
    }
}

const ostrel::ScratchedFile* FileTableModel::scratchedOf(int id) const {
    for (const ostrel::ScratchedFile& file : scratched_)
        if (file.entry.id == id) return &file;
    return nullptr;
}

int FileTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(entries_.size() + scratched_.size());
}

QVariant FileTableModel::scratchedData(std::size_t row, int column, int role) const {
    const ostrel::ScratchedFile& file = scratched_[row];
    switch (role) {
    case Qt::DisplayRole:
        switch (column) {
        case blocksColumn: return QString::number(file.chain.size());
        case nameColumn: return DiskListing::listedName(file.entry, lowercase_);
        case typeColumn: return scratchedLabel();
        case sizeColumn: return scratchedSizes_[row];
        case startColumn: return DiskListing::startText(file.entry);
        default: return {};
        }
    case Qt::ToolTipRole:
        if (column != typeColumn) return {};
        switch (file.state) {
        case ostrel::ScratchedFile::State::whole: return tr("Scratched, whole: it can be undeleted.");
        case ostrel::ScratchedFile::State::partlyOverwritten:
            // The size as the Size column gives it.
            return tr("Scratched, partly overwritten: block %1/%2 is %3; %4 can be read before it.")
                .arg(file.conflict->track)
                .arg(file.conflict->sector)
                .arg(EngineTexts::text(file.reason))
                .arg(DiskListing::byteCountText(static_cast<qint64>(file.readable)));
        case ostrel::ScratchedFile::State::lost:
            return tr("Scratched, lost: block %1/%2 is %3.")
                .arg(file.conflict->track)
                .arg(file.conflict->sector)
                .arg(EngineTexts::text(file.reason));
        }
        return {};
    case Qt::AccessibleTextRole:
        return column == nameColumn ? spokenRow(file.entry, static_cast<int>(file.chain.size()), true) : QVariant();
    case Qt::AccessibleDescriptionRole: return spokenRow(file.entry, static_cast<int>(file.chain.size()), true);
    case Qt::FontRole: return font_;
    // Dimmed, every column: these are not files of the disk.
    case Qt::ForegroundRole: return secondaryText();
    case Qt::TextAlignmentRole:
        if (column == nameColumn || column == typeColumn) return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    case entryIdRole: return file.entry.id;
    case scratchedRole: return true;
    case searchRole: return petsciiText(file.entry.name(), lowercase_);
    case sortRole: return sortKey(static_cast<int>(entries_.size() + row), column);
    case warningRole: return QString();
    default: return {};
    }
}

int FileTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columnTotal;
}

QVariant FileTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) return {};
    if (static_cast<std::size_t>(index.row()) >= entries_.size())
        return scratchedData(static_cast<std::size_t>(index.row()) - entries_.size(), index.column(), role);
    const ostrel::DirEntry& entry = entries_[static_cast<std::size_t>(index.row())];
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        switch (column) {
        // Text, not a number: the delegate would group the digits by the locale.
        case blocksColumn: return QString::number(entry.blocks);
        case nameColumn: return DiskListing::listedName(entry, lowercase_);
        case typeColumn: return QString::fromStdString(entry.typeLabel());
        case sizeColumn: return sizes_[static_cast<std::size_t>(index.row())];
        case startColumn: return DiskListing::startText(entry);
        default: return {};
        }
    case Qt::AccessibleTextRole:
        if (column == warningColumn) return warnings_[static_cast<std::size_t>(index.row())].isEmpty() ? QString() : tr("Warning");
        // A screen reader reads the row as a sentence from the name's cell.
        if (column == nameColumn) return spokenRow(entry, entry.blocks, false);
        return {};
    case Qt::AccessibleDescriptionRole: return spokenRow(entry, entry.blocks, false);
    case Qt::DecorationRole:
        if (column == warningColumn && !warnings_[static_cast<std::size_t>(index.row())].isEmpty())
            return warningIcon();
        return {};
    case Qt::ToolTipRole:
        if ((column == warningColumn || column == nameColumn) && !warnings_[static_cast<std::size_t>(index.row())].isEmpty())
            return warnings_[static_cast<std::size_t>(index.row())];
        if (column == typeColumn && !kinds_[static_cast<std::size_t>(index.row())].isEmpty())
            return kinds_[static_cast<std::size_t>(index.row())];
        // The size is unknown where the chain breaks: the tooltip says why.
        if (column == sizeColumn && !breaks_[static_cast<std::size_t>(index.row())].isEmpty())
            return breaks_[static_cast<std::size_t>(index.row())];
        return {};
    case warningRole: return warnings_[static_cast<std::size_t>(index.row())];
    case Qt::FontRole:
        return font_;
    case Qt::ForegroundRole:
        if (column == typeColumn) return entry.isClosed() ? QVariant() : QVariant(WarningColor::red());
        if (column == nameColumn) return {};
        return secondaryText();
    case Qt::TextAlignmentRole:
        if (column == nameColumn || column == typeColumn)
            return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    case entryIdRole: return entry.id;
    case scratchedRole: return false;
    case searchRole: return petsciiText(entry.name(), lowercase_);
    case sortRole: return sortKey(index.row(), column);
    default: return {};
    }
}

Qt::ItemFlags FileTableModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // A scratched file is no file of the disk to drag anywhere.
    if (index.isValid() && static_cast<std::size_t>(index.row()) < entries_.size()) flags |= Qt::ItemIsDragEnabled;
    return flags;
}

QVariant FileTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) return {};
    if (role == Qt::TextAlignmentRole)
        return section == nameColumn || section == typeColumn
                   ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                   : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole) return {};
    switch (section) {
    case blocksColumn: return tr("Blocks");
    case nameColumn: return tr("Name");
    case typeColumn: return tr("Type");
    case sizeColumn: return tr("Size");
    case startColumn: return tr("Start");
    default: return {};
    }
}

} // namespace tavrik
