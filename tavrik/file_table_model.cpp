/*
 * Presents a disk's directory as a flat table, one row for each entry. setImage takes over the
 * entries with their size texts worked out in advance, so data() answers without needing the image
 * again. entries_ and sizes_ are parallel and must be replaced together. Views refer to an entry
 * by its id, through entryIdRole one way and rowOf the other.
 */
#include "tavrik/file_table_model.h"

// project
#include "tavrik/c64_color.h"
#include "tavrik/disk_listing.h"
#include "tavrik/fonts.h"

// Qt
#include <QFontInfo>
#include <QGuiApplication>
#include <QPalette>

// std
#include <algorithm>
#include <utility>

namespace tavrik {

namespace {

// Derived from the palette at each call, so the dimmed text follows a change between light and
// dark colours.
QColor secondaryText() {
    QColor colour = QGuiApplication::palette().color(QPalette::WindowText);
    colour.setAlphaF(0.55f);
    return colour;
}

} // namespace

FileTableModel::FileTableModel(QObject* parent) : QAbstractTableModel(parent) {
    // QFontInfo gives the size in pixels even when the application font is set in points, where
    // QFont::pixelSize would give -1.
    const int body = QFontInfo(QGuiApplication::font()).pixelSize();
    // Names need the PETSCII fallbacks; numbers need digits of equal width to line up.
    font_ = Fonts::monospace(body);
}

void FileTableModel::setImage(const ostrel::DiskImage& image, bool lowercase) {
    std::vector<ostrel::DirEntry> entries = image.directory();
    std::vector<QString> sizes;
    sizes.reserve(entries.size());
    for (const ostrel::DirEntry& entry : entries) sizes.push_back(DiskListing::sizeText(image, entry));

    // Rows change in place, never by a reset, so the view keeps its current row and the
    // keyboard goes on from where it was.
    const int before = rowCount();
    // Read before install runs, because install moves the entries away. For the same reason
    // install may run only once.
    const int after = static_cast<int>(entries.size());
    const auto install = [&] {
        entries_ = std::move(entries);
        sizes_ = std::move(sizes);
        lowercase_ = lowercase;
    };
    // Rows are added or removed at the end, whichever file came or went: going from 5 entries to 3
    // removes rows 3 to 4, and from 3 to 5 inserts them. Qt expects rowCount to change between the
    // begin and end calls, so install sits there.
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
    // The remaining rows may now hold different entries, so they are announced as changed. With
    // none left there is no valid index to name.
    const int kept = std::min(before, after);
    if (kept > 0) Q_EMIT dataChanged(index(0, 0), index(kept - 1, columnCount_ - 1));
}

// Gives -1 when no entry has the id, for instance after its file has gone from the directory.
int FileTableModel::rowOf(int id) const {
    for (std::size_t row = 0; row < entries_.size(); ++row)
        if (entries_[row].id == id) return static_cast<int>(row);
    return -1;
}

int FileTableModel::rowCount(const QModelIndex& parent) const {
    // A valid parent means a cell, and cells have no children.
    return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

int FileTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columnCount_;
}

QVariant FileTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) return {};
    const ostrel::DirEntry& entry = entries_[static_cast<std::size_t>(index.row())];
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        switch (column) {
        // Text, not a number: the delegate would group the digits by the locale.
        case blocksColumn: return QString::number(entry.blocks);
        case nameColumn: return DiskListing::quotedName(entry, lowercase_);
        case typeColumn: return QString::fromStdString(entry.typeLabel());
        case sizeColumn: return sizes_[static_cast<std::size_t>(index.row())];
        case startColumn: return DiskListing::startText(entry);
        default: return {};
        }
    case Qt::FontRole:
        return font_;
    case Qt::ForegroundRole:
        // An entry that isn't closed stands out in red. An empty value leaves the view its normal
        // text colour.
        if (column == typeColumn) return entry.isClosed() ? QVariant() : QVariant(WarningColor::red());
        if (column == nameColumn) return {};
        return secondaryText();
    case Qt::TextAlignmentRole:
        if (column == nameColumn || column == typeColumn)
            return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    // Answers the same for each column, so any cell of a row leads to its entry.
    case entryIdRole: return entry.id;
    default: return {};
    }
}

QVariant FileTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) return {};
    // Follows the alignment in data(), so that headings stand over their text; change both
    // together.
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
