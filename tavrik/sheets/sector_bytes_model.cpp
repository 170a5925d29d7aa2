#include "tavrik/sheets/sector_bytes_model.h"

// project
#include "ostrel/petscii.h"
#include "tavrik/platform/c64_color.h"
#include "tavrik/platform/fonts.h"
#include "tavrik/platform/text.h"

// Qt
#include <QFontInfo>
#include <QGuiApplication>
#include <QPalette>

namespace tavrik {

namespace {

constexpr int sectorSize = 256;

QString hexByte(int value) { return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper(); }

} // namespace

SectorBytesModel::SectorBytesModel(QObject* parent)
    : QAbstractTableModel(parent), bytes_(sectorSize, 0), loaded_(sectorSize, 0) {
    const int body = QFontInfo(QGuiApplication::font()).pixelSize();
    font_ = Fonts::monospace(body);
    changedFont_ = Fonts::monospace(body, true);
}

void SectorBytesModel::load(const ostrel::Bytes& bytes, bool lowercase) {
    beginResetModel();
    loaded_ = bytes;
    loaded_.resize(sectorSize, 0);
    bytes_ = loaded_;
    lowercase_ = lowercase;
    endResetModel();
    Q_EMIT bytesChanged();
}

bool SectorBytesModel::linkChanged() const { return bytes_[0] != loaded_[0] || bytes_[1] != loaded_[1]; }

void SectorBytesModel::revert() { load(loaded_, lowercase_); }

int SectorBytesModel::offsetOf(const QModelIndex& index) {
    if (!index.isValid()) return -1;
    return index.row() * bytesPerRow + index.column() % bytesPerRow;
}

QModelIndex SectorBytesModel::hexIndex(int offset) const { return index(offset / bytesPerRow, offset % bytesPerRow); }

QModelIndex SectorBytesModel::characterIndex(int offset) const {
    return index(offset / bytesPerRow, bytesPerRow + offset % bytesPerRow);
}

void SectorBytesModel::setByte(int offset, ostrel::Byte value) {
    if (offset < 0 || offset >= sectorSize || bytes_[static_cast<std::size_t>(offset)] == value) return;
    bytes_[static_cast<std::size_t>(offset)] = value;
    Q_EMIT dataChanged(hexIndex(offset), hexIndex(offset));
    Q_EMIT dataChanged(characterIndex(offset), characterIndex(offset));
    Q_EMIT bytesChanged();
}

std::optional<ostrel::Byte> SectorBytesModel::byteFor(const QString& character) const {
    const std::string text = character.toStdString();
    if (ostrel::PETSCII::characters(text).size() != 1 || !ostrel::PETSCII::lacking(text, 1, lowercase_).empty())
        return std::nullopt;
    return ostrel::PETSCII::encodeCharacter(text, lowercase_);
}

int SectorBytesModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rowTotal; }

int SectorBytesModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columnTotal; }

QVariant SectorBytesModel::data(const QModelIndex& index, int role) const {
    const int offset = offsetOf(index);
    if (offset < 0 || offset >= sectorSize) return {};
    const ostrel::Byte value = bytes_[static_cast<std::size_t>(offset)];
    const bool changed = value != loaded_[static_cast<std::size_t>(offset)];
    const bool character = isCharacter(index);
    switch (role) {
    case Qt::DisplayRole:
        if (!character) return hexByte(value);
        // A control code has no glyph; its dot is dimmed so as not to read as a ".".
        if (!ostrel::PETSCII::isPrintable(value)) return QStringLiteral(".");
        return petsciiText(ostrel::ByteView(&value, 1), lowercase_);
    case Qt::EditRole: return character ? data(index, Qt::DisplayRole) : QVariant(hexByte(value));
    case Qt::FontRole: return changed ? changedFont_ : font_;
    case Qt::ForegroundRole:
        if (changed) return C64Color::orange();
        if (character && !ostrel::PETSCII::isPrintable(value)) return QGuiApplication::palette().color(QPalette::PlaceholderText);
        return {};
    case Qt::BackgroundRole:
        // The link bytes lead the drive to the next block: they stand apart.
        if (offset < 2) {
            QColor tint = C64Color::lightBlue();
            tint.setAlpha(60);
            return tint;
        }
        return {};
    case Qt::ToolTipRole: {
        QString tip = offset == 0   ? tr("Byte $00: the link's track (0 in a chain's last block)")
                      : offset == 1 ? tr("Byte $01: the link's sector (in a chain's last block, the offset of its last byte)")
                                    : tr("Byte $%1 (%2)").arg(hexByte(offset)).arg(offset);
        tip += QLatin1Char('\n') + tr("$%1, %2").arg(hexByte(value)).arg(value);
        if (changed) tip += QLatin1Char('\n') + tr("was $%1").arg(hexByte(loaded_[static_cast<std::size_t>(offset)]));
        return tip;
    }
    case Qt::TextAlignmentRole: return Qt::AlignCenter;
    default: return {};
    }
}

QVariant SectorBytesModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role == Qt::FontRole) return font_;
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Vertical) return hexByte(section * bytesPerRow);
    // Each byte's place in its row, over its hex digits and over its character alike.
    return QString::number(section % bytesPerRow, 16).toUpper();
}

Qt::ItemFlags SectorBytesModel::flags(const QModelIndex& index) const {
    return QAbstractTableModel::flags(index) | (index.isValid() ? Qt::ItemIsEditable : Qt::NoItemFlags);
}

bool SectorBytesModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    const int offset = offsetOf(index);
    if (role != Qt::EditRole || offset < 0 || offset >= sectorSize) return false;
    const QString text = value.toString().trimmed();
    if (isCharacter(index)) {
        const std::optional<ostrel::Byte> byte = byteFor(text);
        if (!byte) return false;
        setByte(offset, *byte);
        return true;
    }
    bool ok = false;
    const uint parsed = text.toUInt(&ok, 16);
    if (!ok || text.isEmpty() || text.size() > 2) return false;
    setByte(offset, static_cast<ostrel::Byte>(parsed));
    return true;
}

} // namespace tavrik
