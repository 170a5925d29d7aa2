#include "tavrik/app/save_proposal.h"

// project
#include "ostrel/listing.h"
#include "tavrik/document/disk_document.h"
#include "tavrik/document/image_file.h"
#include "tavrik/platform/text.h"

// project
#include "hostio/image_sources.h"

// Qt
#include <QCoreApplication>
#include <QFileInfo>

// std
#include <string>

namespace tavrik::SaveProposal {

namespace {

/// The catalogue's context for these texts.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(SaveProposal)
};

/// "d64", "d71" or "d81": the extension of the document's own format.
QString ownExtension(const DiskDocument& document) {
    return fromUtf8(std::string(ostrel::fileExtension(document.image().format())));
}

/// The save filter of the document's own format.
QString ownFilter(const DiskDocument& document) {
    return saveFilters().value(static_cast<int>(imageExtensions().indexOf(ownExtension(document))));
}

/// The disk's name as a file name, in lower case as New Disk Image proposes it, with no
/// character a file name cannot hold; empty for a disk without a name.
QString diskFileName(const DiskDocument& document) {
    QString name = petsciiText(ostrel::Listing::trimmed(document.image().diskName()), false).toLower();
    for (QChar& c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control) c = QLatin1Char('_');
    name = name.trimmed();
    // A name of dots alone would be this folder or the one above it.
    if (name.count(QLatin1Char('.')) == name.size()) return {};
    return name;
}

} // namespace

QStringList openFilters() {
    return {Texts::tr("Disk images (*.[dD]64 *.[dD]71 *.[dD]81 *.[xX]64 *.[gG]64 *.[tT]64 *.[lL][nN][xX] *.[gG][zZ] *.[zZ][iI][pP])"), Texts::tr("All files (*)")};
}

QStringList saveFilters() { return {Texts::tr("D64 image (*.d64)"), Texts::tr("D71 image (*.d71)"), Texts::tr("D81 image (*.d81)")}; }

// Named without its class: the translation tools read a qualified return type as the
// function's own scope, and would file the caption under the wrong context.
using SavePanel = UserPrompts::SavePanel;

SavePanel savePanel(const DiskDocument& document) {
    const QString own = ownExtension(document);
    const QString from = document.convertedFrom();
    // A saved document is proposed where it is, so the panel opens in its folder.
    // A new disk goes by the name it was given; one made from a file, by that file's name.
    const QString named = diskFileName(document);
    QString proposed = !document.filePath().isEmpty() ? document.filePath()
                       : !from.isEmpty() ? QFileInfo(fromNativePath(std::string(hostio::withoutGzip(nativePath(from))))).completeBaseName()
                       : !named.isEmpty() ? named
                                          : document.displayName();
    if (document.filePath().isEmpty()) proposed += QLatin1Char('.') + own;
    const QStringList filters = from.isEmpty() ? saveFilters() : QStringList{ownFilter(document)};
    return {Texts::tr("Save As"), proposed, filters, ownFilter(document), own};
}

QString targetPath(const DiskDocument& document, const UserPrompts::SaveTarget& target) {
    const QString extension = filterExtension(target.filter);
    return withImageExtension(target.path, extension.isEmpty() ? ownExtension(document) : extension);
}

std::optional<UserPrompts::SavePanel> corrected(const DiskDocument& document, const UserPrompts::SavePanel& panel,
                                                const QString& path) {
    const QString extension = QFileInfo(path).suffix().toLower();
    const QString own = ownExtension(document);
    if (!imageExtensions().contains(extension) || extension == own) return std::nullopt;
    UserPrompts::SavePanel again = panel;
    again.proposedName = path.left(path.size() - extension.size()) + own;
    again.selectedFilter = ownFilter(document);
    again.caption = Texts::tr("Save As (this disk is saved as a .%1 image)").arg(own);
    return again;
}

} // namespace tavrik::SaveProposal
