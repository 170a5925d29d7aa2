#include "tavrik/commands/command_texts.h"

// project
#include "ostrel/file_names.h"
#include "ostrel/petscii.h"
#include "tavrik/platform/disk_listing.h"
#include "tavrik/platform/engine_texts.h"
#include "tavrik/platform/text.h"

// Qt
#include <QCoreApplication>
#include <QDir>
#include <QStringList>

// std
#include <algorithm>

namespace tavrik::CommandTexts {

namespace {

/// The catalogue's context for these texts.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(CommandTexts)
};

} // namespace

namespace ActionName {
QString rename() { return Texts::tr("Rename"); }
QString newArtLine() { return Texts::tr("New Art Line"); }
QString moveRows() { return Texts::tr("Move"); }
QString undelete() { return Texts::tr("Undelete"); }
QString importArt() { return Texts::tr("Import Directory Art"); }
QString editSector(ostrel::TrackSector at) { return Texts::tr("Edit Sector %1/%2").arg(at.track).arg(at.sector); }
QString changeDiskName() { return Texts::tr("Change Disk Name"); }
QString lock() { return Texts::tr("Lock"); }
QString unlock() { return Texts::tr("Unlock"); }
QString changeEntry(const QString& name) { return Texts::tr("Change “%1”").arg(name); }
QString moveFile() { return Texts::tr("Move File"); }
QString validate() { return Texts::tr("Validate"); }
} // namespace ActionName

QString aboutText() {
    return Texts::tr("Tavrik %1\n\nMakes, edits and repairs the disk images of the Commodore 1541, 1571 and 1581 "
              "drives: D64, D71 and D81.\n\nLicence: %2, the GNU General Public License, version 3 or any "
              "later version.\nBuilt with Qt %3.")
        .arg(QStringLiteral(TAVRIK_VERSION), QStringLiteral(TAVRIK_LICENSE), QString::fromLatin1(qVersion()));
}

QString salvageTitle() { return Texts::tr("Save what can be read?"); }
QString viewSalvageTitle() { return Texts::tr("View what can be read?"); }

QString salvageLine(const ostrel::DiskImage& image, const ostrel::DirEntry& entry, const ostrel::Salvage& read,
                    bool lowercase) {
    const QString at = QStringLiteral("%1/%2").arg(read.brokeAt->track).arg(read.brokeAt->sector);
    const QString readable = DiskListing::byteCountText(static_cast<qint64>(read.bytes.size()));
    const std::optional<int> size = image.fileSize(entry);
    const QString line =
        size ? Texts::tr("chain broken at %1, %2 of %3 can be read: %4")
                   .arg(at, readable, DiskListing::byteCountText(*size), EngineTexts::text(read.reason))
             : Texts::tr("chain broken at %1, %2 of about %3 can be read: %4")
                   .arg(at, readable, DiskListing::byteCountText(static_cast<qint64>(read.expected)),
                        EngineTexts::text(read.reason));
    return petsciiText(entry.name(), lowercase) + QStringLiteral(": ") + line;
}

QString addActionName(std::size_t count) {
    return count == 1 ? Texts::tr("Add File") : Texts::tr("Add Files");
}

QString addFilesMessage(const ostrel::Bytes& diskName, bool lowercase) {
    return Texts::tr("Choose files to copy onto \"%1\"").arg(petsciiText(DiskListing::trimmed(diskName), lowercase));
}

QString exportMessage(std::size_t count) {
    if (count == 1) return Texts::tr("Choose a folder for the file");
    return Texts::tr("Choose a folder for %n files", nullptr, static_cast<int>(count));
}

QString addFailedTitle(bool anyAdded) {
    return anyAdded ? Texts::tr("Some files weren't copied") : Texts::tr("Nothing was copied");
}

QString deleteActionName(std::size_t count) {
    return count == 1 ? Texts::tr("Delete File") : Texts::tr("Delete Files");
}

QString failedTitle(const QString& actionName) { return Texts::tr("%1 failed").arg(actionName); }

QString deleteTitle(const std::vector<ostrel::DirEntry>& entries, bool lowercase) {
    if (entries.size() == 1)
        return Texts::tr("Delete \"%1\"?").arg(petsciiText(entries.front().name(), lowercase));
    return Texts::tr("Delete %n files?", nullptr, static_cast<int>(entries.size()));
}

QString deleteMessage(const ostrel::DiskImage::DeleteEffect& effect, std::size_t entries, bool lowercase) {
    const auto kept = static_cast<int>(effect.keptUsed.size());
    const auto freed = static_cast<int>(effect.freed.size());
    // Why the blocks that stay used do: the files that use them too, else the disk's structures.
    const auto why = [&] {
        if (effect.sharers.empty())
            return kept == 1 ? Texts::tr("it holds the disk's header or directory.")
                             : Texts::tr("they hold the disk's header or directory.");
        // The files whose blocks they are say more than the art lines that also point there,
        // whose names are rows of a picture: those are counted, not named.
        std::vector<ostrel::DirEntry> sharers;
        for (const ostrel::DirEntry& entry : effect.sharers)
            if (entry.blocks > 0) sharers.push_back(entry);
        if (sharers.empty()) {
            const auto lines = static_cast<int>(effect.sharers.size());
            if (lines == 1)
                return kept == 1 ? Texts::tr("1 other entry of 0 blocks points at it too.")
                                 : Texts::tr("1 other entry of 0 blocks points at them too.");
            return kept == 1 ? Texts::tr("%n other entries of 0 blocks point at it too.", nullptr, lines)
                             : Texts::tr("%n other entries of 0 blocks point at them too.", nullptr, lines);
        }
        constexpr std::size_t shown = 3;
        QStringList quoted;
        for (std::size_t i = 0; i < std::min(sharers.size(), shown); ++i)
            quoted << QStringLiteral("\u201C%1\u201D").arg(petsciiText(DiskListing::trimmed(sharers[i].name()), lowercase));
        QString names;
        if (sharers.size() > shown) {
            names = Texts::tr("%1 and %n more", nullptr, static_cast<int>(sharers.size() - shown))
                        .arg(quoted.join(QStringLiteral(", ")));
        } else {
            const QString last = quoted.takeLast();
            names = quoted.isEmpty() ? last : Texts::tr("%1 and %2").arg(quoted.join(QStringLiteral(", ")), last);
        }
        if (sharers.size() == 1)
            return (kept == 1 ? Texts::tr("%1 uses it too.") : Texts::tr("%1 uses them too.")).arg(names);
        return (kept == 1 ? Texts::tr("%1 use it too.") : Texts::tr("%1 use them too.")).arg(names);
    };
    QString what;
    if (freed == 0 && kept == 0) {
        what = entries == 1 ? Texts::tr("It takes up no block, so none is freed.")
                            : Texts::tr("They take up no block, so none is freed.");
    } else if (freed == 0) {
        const QString stay = entries > 1 ? Texts::tr("Their blocks stay used: %1")
                             : kept == 1 ? Texts::tr("Its block stays used: %1")
                                         : Texts::tr("Its blocks stay used: %1");
        what = stay.arg(why());
    } else {
        what = freed == 1 ? Texts::tr("1 block is freed on the disk.")
                          : Texts::tr("%n blocks are freed on the disk.", nullptr, freed);
        if (kept > 0)
            what += QLatin1Char(' ') + (kept == 1 ? Texts::tr("1 other stays used: %1")
                                                  : Texts::tr("%n others stay used: %1", nullptr, kept))
                                           .arg(why());
    }
    return Texts::tr("%1 You can undo this.").arg(what);
}

QString storedAs(const QString& hostName, const ostrel::Bytes& name, const ostrel::Bytes& stored, bool lowercase) {
    const QString known =
        hostName.isEmpty() ? QStringLiteral("\"%1\"").arg(petsciiText(DiskListing::trimmed(name), lowercase)) : hostName;
    return Texts::tr("%1 was stored as \"%2\"").arg(known, petsciiText(stored, lowercase));
}

QString storedAsTitle(qsizetype count) {
    return count == 1 ? Texts::tr("A file was stored under another name") : Texts::tr("Some files were stored under other names");
}

QString overwritesScratchedTitle(qsizetype count) {
    return count == 1 ? Texts::tr("Overwrite a scratched file's entry?") : Texts::tr("Overwrite scratched files' entries?");
}

QString overwritesScratchedEntry(const ostrel::Bytes& name, bool lowercase) {
    return Texts::tr("“%1” was scratched and could still be brought back; adding overwrites its directory entry.")
        .arg(petsciiText(DiskListing::trimmed(name), lowercase));
}

QString tookBlocksOf(const ostrel::Bytes& added, const ostrel::DirEntry& owner, bool lowercase) {
    const QString file = petsciiText(DiskListing::trimmed(added), lowercase);
    const QString other = petsciiText(owner.name(), lowercase);
    // An entry still listed was never closed; one that is not was scratched.
    if (owner.typeByte != 0) return Texts::tr("“%1” took blocks of the unclosed file “%2”.").arg(file, other);
    return Texts::tr("“%1” took blocks of the scratched file “%2”, which could still have been brought back.")
        .arg(file, other);
}

QString tookBlocksTitle(qsizetype count) {
    return count == 1 ? Texts::tr("A file took blocks that still held another file")
                      : Texts::tr("Files took blocks that still held other files");
}

QString exported(int count, const QString& folder) {
    const QString where = QDir::toNativeSeparators(folder);
    return count == 1 ? Texts::tr("Exported 1 file to %1").arg(where)
                      : Texts::tr("Exported %n files to %1", nullptr, count).arg(where);
}

QString noDataLine(ostrel::EntryRole role, const ostrel::Bytes& file, bool lowercase) {
    switch (role) {
    case ostrel::EntryRole::file: break;
    case ostrel::EntryRole::artLine: return Texts::tr("A directory-art line: it holds no data of its own.");
    case ostrel::EntryRole::alias:
        return Texts::tr("Another name for “%1”: the same blocks.").arg(petsciiText(DiskListing::trimmed(file), lowercase));
    }
    return {};
}

QString notExported(int artLines, int aliases) {
    QStringList lines;
    if (artLines == 1) lines << Texts::tr("1 directory-art line holds no data and was not exported.");
    if (artLines > 1)
        lines << Texts::tr("%n directory-art lines hold no data and were not exported.", nullptr, artLines);
    if (aliases == 1)
        lines << Texts::tr("1 other name for a file was not exported again: the file was written once, under its own name.");
    if (aliases > 1)
        lines << Texts::tr("%n other names for files were not exported again: each file was written once, under its own name.",
                           nullptr, aliases);
    return lines.join(QLatin1Char('\n'));
}

QString notExportedTitle() { return Texts::tr("Some entries hold no data of their own"); }

QString cappedNames(const std::vector<ostrel::Bytes>& names, bool lowercase) {
    constexpr std::size_t shown = 8;
    QStringList quoted;
    for (std::size_t i = 0; i < std::min(names.size(), shown); ++i)
        quoted << QStringLiteral("\"%1\"").arg(petsciiText(names[i], lowercase));
    QString text = quoted.join(QStringLiteral(", "));
    if (names.size() > shown) text = Texts::tr("%1 and %n more", nullptr, static_cast<int>(names.size() - shown)).arg(text);
    return text;
}

QString deleteLockedTitle(const std::vector<ostrel::DirEntry>& entries, const std::vector<ostrel::DirEntry>& locked,
                          bool lowercase) {
    std::vector<ostrel::Bytes> names;
    for (const ostrel::DirEntry& entry : locked) names.push_back(entry.name());
    const QString question = deleteTitle(entries, lowercase);
    if (locked.size() == entries.size())
        return entries.size() == 1 ? Texts::tr("%1 It is locked.").arg(question)
                                   : Texts::tr("%1 All of them are locked.").arg(question);
    const QString list = cappedNames(names, lowercase);
    return locked.size() == 1 ? Texts::tr("%1 1 of them is locked: %2.").arg(question, list)
                              : Texts::tr("%1 %n of them are locked: %2.", nullptr, static_cast<int>(locked.size()))
                                    .arg(question, list);
}

QString validateTitle() { return Texts::tr("Validate this disk?"); }

QString validateMessage() {
    return Texts::tr("Rebuilds the block map from the directory, like the drive's VALIDATE command. "
              "Unclosed (*) files are removed.");
}

QString validateReport(const ostrel::DiskImage::ValidateReport& report, int keptUnowned) {
    QString message = report.freeAfter == 1 ? Texts::tr("1 block free (was %1).").arg(report.freeBefore)
                                            : Texts::tr("%n blocks free (was %1).", nullptr, report.freeAfter).arg(report.freeBefore);
    if (report.removedUnclosed == 1)
        message += Texts::tr(" Removed 1 unclosed file.");
    else if (report.removedUnclosed > 1)
        message += Texts::tr(" Removed %n unclosed files.", nullptr, report.removedUnclosed);
    if (keptUnowned > 0)
        message += keptUnowned == 1 ? Texts::tr(" Kept 1 block that no file owns.")
                                    : Texts::tr(" Kept %n blocks that no file owns.", nullptr, keptUnowned);
    return message;
}

QString unownedBlocksMessage(int blocks, const QString& directoryWarning) {
    QString message;
    if (!directoryWarning.isEmpty())
        message = directoryWarning + Texts::tr(" Validate may not see every file, and would free the blocks "
                                        "of those it misses.");
    if (blocks == 0) return message;
    if (!message.isEmpty()) message += QLatin1Char(' ');
    return message +
           (blocks == 1 ? Texts::tr("1 block is marked used, but no file owns it.")
                        : Texts::tr("%n blocks are marked used, but no file owns them.", nullptr, blocks)) +
           Texts::tr(" Demo and game disks often keep a fast loader's data there; once freed, the next "
              "file added may overwrite it.");
}

QString unownedBlocksDetails() {
    return Texts::tr("Keep Them Used repairs the block map for the files and frees nothing. Free Them "
              "rebuilds it like the drive's VALIDATE command: those blocks become free and unclosed "
              "(*) files are removed.");
}

QString withShortcut(const QString& tooltip, const QKeySequence& shortcut) {
    return QStringLiteral("%1 (%2)").arg(tooltip, shortcut.toString(QKeySequence::NativeText));
}

QString preview(const QString& text, int maxLength, bool lowercase) {
    const ostrel::Bytes bytes = petsciiBytes(text, maxLength, lowercase);
    // One pass over the pattern: a typed "%2" must stay as it is.
    QString shown = Texts::tr("On disk: \"%1\"  (%2/%3)")
                        .arg(petsciiText(bytes, lowercase), QString::number(bytes.size()), QString::number(maxLength));
    const std::vector<std::string> lacking = ostrel::PETSCII::lacking(text.toStdString(), maxLength, lowercase);
    if (lacking.empty()) return shown;
    QStringList quoted;
    for (const std::string& character : lacking) quoted << QStringLiteral("“%1”").arg(fromUtf8(character));
    const QString list = quoted.join(QLatin1Char(' '));
    return shown + QLatin1Char('\n') +
           (lacking.size() == 1 ? Texts::tr("%1 has no PETSCII form and is stored as ?").arg(list)
                                : Texts::tr("%1 have no PETSCII form and are stored as ?").arg(list));
}

QString unusableName(const QString& text) {
    const auto problem = ostrel::typedNameProblem(text.toStdString());
    if (!problem) return {};
    if (problem->kind == ostrel::NameProblem::Kind::empty) return Texts::tr("A file name can't be empty.");
    return Texts::tr("A file name can't hold “%1”: the drive's commands read it as syntax.")
        .arg(QLatin1Char(problem->character));
}

QString takenName(const QString& text) { return Texts::tr("“%1” is already on the disk.").arg(text); }

QString viewerName(const ostrel::DirEntry& entry, bool lowercase) { return DiskListing::quotedName(entry, lowercase); }

QString viewerDetails(const ostrel::DirEntry& entry, std::size_t byteCount) {
    if (byteCount == 1) return Texts::tr("%1 · 1 byte").arg(fromUtf8(entry.typeLabel()));
    return Texts::tr("%1 · %n bytes", nullptr, static_cast<int>(byteCount)).arg(fromUtf8(entry.typeLabel()));
}

} // namespace tavrik::CommandTexts
