#include "tavrik/platform/disk_listing.h"

// project
#include "ostrel/disk_error.h"
#include "ostrel/geometry.h"
#include "ostrel/listing.h"
#include "tavrik/platform/engine_texts.h"
#include "tavrik/platform/text.h"

// Qt
#include <QCoreApplication>
#include <QLocale>

// std
#include <algorithm>

namespace tavrik::DiskListing {

namespace {

/// The catalogue's context for these texts.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(DiskListing)
};

const QString separator = QStringLiteral(" · ");

} // namespace

QString headerLine(const ostrel::DiskImage& image, bool lowercase) {
    return fromUtf8(ostrel::Listing::headerLine(image, lowercase));
}

QString formatBadge(const ostrel::DiskImage& image) {
    return fromUtf8(std::string(ostrel::fileExtension(image.format()))).toUpper();
}

QString blocksFreeLine(const ostrel::DiskImage& image) { return EngineTexts::text(ostrel::Listing::blocksFreeMessage(image)); }

QString footerDetails(const ostrel::DiskImage& image, int fileCount) {
    QStringList parts;
    parts << fromUtf8(std::string(ostrel::drive(image.format()))) + separator +
                 Texts::tr("%n tracks", nullptr, image.geometry().tracks());
    parts << (fileCount == 1 ? Texts::tr("1 file") : Texts::tr("%n files", nullptr, fileCount));
    if (image.geometry().hasErrorInfo()) parts << Texts::tr("error info");
    return parts.join(separator);
}

QString quotedName(const ostrel::DirEntry& entry, bool lowercase) {
    return fromUtf8(ostrel::Listing::quoted(entry.name(), lowercase));
}

QString listedName(const ostrel::DirEntry& entry, bool lowercase) {
    return fromUtf8(ostrel::Listing::listedName(entry.rawName, lowercase));
}

QString startText(const ostrel::DirEntry& entry) {
    return QStringLiteral("%1/%2").arg(entry.firstTrack).arg(entry.firstSector);
}

std::optional<int> fileSize(const ostrel::DiskImage& image, const ostrel::DirEntry& entry) {
    try {
        return image.fileSize(entry);
    } catch (const ostrel::DiskError&) {
        return std::nullopt;
    }
}

QString sizeText(const ostrel::DiskImage& image, const ostrel::DirEntry& entry) {
    return sizeText(fileSize(image, entry));
}

QString sizeText(std::optional<int> size) {
    if (!size) return QString(QChar(0x2014));
    return byteCountText(*size);
}

QString byteCountText(qint64 size) {
    // Qt's formatter says "1 bytes".
    if (size == 1) return Texts::tr("1 byte");
    return QLocale().formattedDataSize(size, 1, QLocale::DataSizeSIFormat);
}

ostrel::Bytes trimmed(const ostrel::Bytes& bytes) { return ostrel::Listing::trimmed(bytes); }

QSet<int> highlightedSectors(const ostrel::DiskImage& image,
                             const std::vector<ostrel::DirEntry>& selected) {
    QSet<int> blocks;
    for (const ostrel::DirEntry& entry : selected) {
        try {
            for (const ostrel::TrackSector& at : image.sectors(entry)) blocks.insert(at.block());
        } catch (const ostrel::DiskError&) {
            // A file whose structure cannot be followed has no blocks to show.
        }
    }
    return blocks;
}

} // namespace tavrik::DiskListing
