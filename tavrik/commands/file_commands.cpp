#include "tavrik/commands/disk_commands.h"

// project
#include "ostrel/disk_error.h"
#include "ostrel/disk_health.h"
#include "ostrel/file_copy.h"
#include "ostrel/recovery.h"
#include "ostrel/sizes.h"
#include "tavrik/commands/command_texts.h"
#include "tavrik/commands/selection.h"
#include "tavrik/platform/disk_listing.h"
#include "tavrik/platform/preferences.h"
#include "tavrik/platform/engine_texts.h"
#include "tavrik/platform/text.h"
#include "tavrik/platform/user_prompts.h"
#include "tavrik/transfer/transfer.h"

// Qt
#include <QFileInfo>
#include <QSet>

// std
#include <algorithm>
#include <exception>
#include <optional>

namespace tavrik {

namespace ActionName = CommandTexts::ActionName;

void DiskCommands::addFiles() {
    const ostrel::DiskImage& image = document_.image();
    const QStringList paths =
        prompts_.chooseItems(parentWidget(), {CommandTexts::addFilesMessage(image.diskName(), lowercase()),
                                              tr("Add to Disk"), false, preferences_.lastFolder(Preferences::Folder::add)});
    if (paths.isEmpty()) return;
    preferences_.setLastFolder(Preferences::Folder::add, QFileInfo(paths.first()).absolutePath());
    Transfer::HostFiles read = Transfer::hostFiles(paths);
    importFiles(read.files, std::move(read.failures));
}

void DiskCommands::importFiles(const std::vector<Transfer::IncomingFile>& given, QStringList failures) {
    // A REL file's side sectors need the length of its records; a plain .rel file does not
    // say it, so the user does, before anything is written.
    std::vector<Transfer::IncomingFile> files = given;
    for (Transfer::IncomingFile& incoming : files) {
        ostrel::HostFile& file = incoming.file;
        if (incoming.artLine || file.type != ostrel::CBMFileType::rel || file.recordLength) continue;
        const QString name = incoming.hostName.isEmpty() ? petsciiText(file.name, lowercase()) : incoming.hostName;
        const std::optional<int> length = prompts_.askRecordLength(parentWidget(), name);
        if (!length) return;
        file.recordLength = std::clamp(*length, ostrel::minRecordLength, ostrel::maxRecordLength);
    }
    QStringList renamed;
    QStringList tookBlocks;
    QSet<int> added;
    if (!files.empty()) {
        // New files would take blocks of files the BAM wrongly calls free.
        const int unprotected = ostrel::DiskHealth(document_.image()).counts().unprotected;
        if (unprotected > 0) {
            switch (prompts_.askUnprotectedBlocks(parentWidget(), unprotected)) {
            case UserPrompts::UnprotectedBlocks::cancel: return;
            case UserPrompts::UnprotectedBlocks::validateFirst:
                // Only the files' blocks are marked used: a fast loader's data, owned by no
                // file, must not become free for the files about to be added.
                if (!run(ActionName::validate(), [](ostrel::DiskImage& image) { (void)image.protectFiles(); })) return;
                break;
            case UserPrompts::UnprotectedBlocks::addAnyway: break;
            }
        }
        const bool lower = lowercase();
        // What adding every file did, on the document or on a trial copy of its image.
        struct Outcome {
            QStringList renamed;
            QStringList failures;
            QStringList overwrittenEntries;
            QStringList tookBlocks;
            QSet<int> added;
        };
        // Failures are collected inside the step: a file that does not fit leaves the
        // working copy as it was, and the others still go in.
        // The files as the engine lands them between disks: a window's files keep their whole
        // type byte, a host file lands closed and unlocked.
        std::vector<ostrel::CopiedFile> copies;
        copies.reserve(files.size());
        for (const Transfer::IncomingFile& incoming : files) {
            ostrel::CopiedFile copy;
            copy.name = incoming.file.name;
            copy.data = incoming.file.data;
            copy.recordLength = incoming.file.recordLength;
            copy.typeByte = incoming.artLine    ? *incoming.artLine
                            : incoming.typeByte ? *incoming.typeByte
                                                : static_cast<std::uint8_t>(0x80 | static_cast<int>(incoming.file.type));
            copy.artLine = incoming.artLine.has_value();
            copy.aliasOf = incoming.aliasOf;
            copy.artStart = incoming.artStart.value_or(ostrel::TrackSector{});
            copies.push_back(std::move(copy));
        }
        const auto addAll = [&](ostrel::DiskImage& image, Outcome& outcome) {
            const ostrel::CopyLanding landing = ostrel::landCopies(
                image, copies, [](const ostrel::DiskImage& disk, const ostrel::CopiedFile& file) {
                    return std::optional<ostrel::Bytes>(disk.uniqueName(file.name));
                });
            for (std::size_t i = 0; i < files.size(); ++i) {
                const Transfer::IncomingFile& incoming = files[i];
                const ostrel::HostFile& file = incoming.file;
                const ostrel::CopyLanding::Landed& landed = landing.files[i];
                if (landed.error) {
                    outcome.failures << petsciiText(file.name, lower) + QStringLiteral(": ") +
                                            EngineTexts::errorText(*landed.error);
                    continue;
                }
                if (!landed.entry) continue;
                const ostrel::DirEntry& entry = *landed.entry;
                if (!incoming.artLine) {
                    if (incoming.nameChanged || entry.name() != DiskListing::trimmed(file.name))
                        outcome.renamed << CommandTexts::storedAs(incoming.hostName, file.name, entry.name(), lower);
                    if (landed.report.slotOf)
                        outcome.overwrittenEntries
                            << CommandTexts::overwritesScratchedEntry(landed.report.slotOf->name(), lower);
                    for (const ostrel::DirEntry& owner : landed.report.blocksOf)
                        outcome.tookBlocks << CommandTexts::tookBlocksOf(entry.name(), owner, lower);
                }
                outcome.added.insert(entry.id);
            }
        };
        // Undo gives back the selection the add replaced.
        DiskDocument::ActedOn actedOn{selection_.ids(), {}};
        const QString actionName = CommandTexts::addActionName(files.size());
        // Any other failure ends the whole step before it lands, as run() would: the document
        // keeps every byte, and the window lives on.
        try {
            // A scratched file that could still be brought back loses its entry only when the
            // user says so; a trial on a copy tells whether the add would take one.
            ostrel::DiskImage trial = document_.image();
            Outcome tried;
            addAll(trial, tried);
            if (!tried.overwrittenEntries.isEmpty() &&
                !prompts_.confirm(parentWidget(), {CommandTexts::overwritesScratchedTitle(tried.overwrittenEntries.size()),
                                                   tried.overwrittenEntries.join(QLatin1Char('\n')), tr("Add Anyway"),
                                                   true}))
                return;
            Outcome outcome;
            document_.apply(actionName, [&](ostrel::DiskImage& image) {
                addAll(image, outcome);
                actedOn.after = outcome.added;
            }, actedOn);
            renamed = outcome.renamed;
            tookBlocks = outcome.tookBlocks;
            failures << outcome.failures;
        } catch (const ostrel::DiskError& error) {
            prompts_.showAlert(parentWidget(), CommandTexts::failedTitle(actionName), EngineTexts::errorText(error));
            return;
        } catch (const std::exception& error) {
            prompts_.showAlert(parentWidget(), CommandTexts::failedTitle(actionName), QString::fromLocal8Bit(error.what()));
            return;
        }
        added = actedOn.after;
    }
    if (!added.isEmpty()) selection_.setIds(added);
    // Said once for the whole batch: the files are on the disk, under these names.
    if (!renamed.isEmpty())
        prompts_.showInformation(parentWidget(), CommandTexts::storedAsTitle(renamed.size()), renamed.join(QLatin1Char('\n')));
    if (!tookBlocks.isEmpty())
        prompts_.showInformation(parentWidget(), CommandTexts::tookBlocksTitle(tookBlocks.size()),
                                 tookBlocks.join(QLatin1Char('\n')));
    if (!failures.isEmpty())
        prompts_.showAlert(parentWidget(), CommandTexts::addFailedTitle(!added.isEmpty()),
                        failures.join(QLatin1Char('\n')));
}

void DiskCommands::exportFiles(const std::vector<ostrel::DirEntry>& selected) {
    if (selected.empty()) return;
    const ostrel::DiskImage& image = document_.image();
    // Art lines hold no data, and the aliases of one file are that file once, under its own name.
    const ostrel::DiskHealth health(image);
    std::vector<ostrel::DirEntry> entries;
    std::vector<int> exportedFiles;
    int artLines = 0;
    int aliases = 0;
    for (const ostrel::DirEntry& entry : selected) {
        const auto listed = std::find_if(health.entries().begin(), health.entries().end(),
                                         [&](const ostrel::DirEntry& e) { return e.id == entry.id; });
        if (listed == health.entries().end()) {
            entries.push_back(entry);
            continue;
        }
        const std::optional<int> file = health.fileOf(static_cast<int>(listed - health.entries().begin()));
        if (!file) {
            ++artLines;
        } else if (std::find(exportedFiles.begin(), exportedFiles.end(), *file) != exportedFiles.end()) {
            ++aliases;
        } else {
            exportedFiles.push_back(*file);
            entries.push_back(health.entries()[static_cast<std::size_t>(*file)]);
        }
    }
    const QString leftOut = CommandTexts::notExported(artLines, aliases);
    if (entries.empty()) {
        prompts_.showInformation(parentWidget(), CommandTexts::notExportedTitle(), leftOut);
        return;
    }
    const QStringList chosen =
        prompts_.chooseItems(parentWidget(), {CommandTexts::exportMessage(entries.size()), tr("Export Here"), true,
                                              preferences_.lastFolder(Preferences::Folder::exported)});
    if (chosen.isEmpty() || chosen.first().isEmpty()) return;
    const QString folder = chosen.first();
    preferences_.setLastFolder(Preferences::Folder::exported, folder);
    int written = 0;
    const bool lower = lowercase();
    QStringList failures;
    // Each file read as far as its chain goes; a broken one is saved only when the user says.
    std::vector<std::optional<ostrel::Salvage>> reads;
    QStringList breaks;
    for (const ostrel::DirEntry& entry : entries) {
        try {
            reads.push_back(ostrel::salvage(image, entry));
            if (reads.back()->brokeAt)
                breaks << CommandTexts::salvageLine(image, entry, *reads.back(), lower);
        } catch (const ostrel::DiskError& error) {
            reads.emplace_back();
            failures << petsciiText(entry.name(), lower) + QStringLiteral(": ") + EngineTexts::errorText(error);
        }
    }
    const bool saveBroken =
        !breaks.isEmpty() && prompts_.confirm(parentWidget(), {CommandTexts::salvageTitle(), breaks.join(QLatin1Char('\n')),
                                                               tr("Save What Can Be Read"), false});
    QStringList salvaged;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const ostrel::DirEntry& entry = entries[i];
        if (!reads[i]) continue;
        const QString name = petsciiText(entry.name(), lower);
        const bool broken = reads[i]->brokeAt.has_value();
        if (broken && !saveBroken) {
            failures << CommandTexts::salvageLine(image, entry, *reads[i], lower);
            continue;
        }
        const QString filename = fromUtf8(ostrel::HostFile::hostFilename(entry.name(), entry.fileType(), lower));
        const Transfer::Written file = Transfer::writeNewFile(folder, filename, reads[i]->bytes);
        if (!file.error.isEmpty()) {
            failures << name + QStringLiteral(": ") + file.error;
            continue;
        }
        ++written;
        if (broken) salvaged << CommandTexts::salvageLine(image, entry, *reads[i], lower);
    }
    if (!salvaged.isEmpty())
        prompts_.showInformation(parentWidget(), tr("Saved what could be read"), salvaged.join(QLatin1Char('\n')));
    if (written > 0) Q_EMIT statusMessage(CommandTexts::exported(written, folder));
    if (!leftOut.isEmpty()) prompts_.showInformation(parentWidget(), CommandTexts::notExportedTitle(), leftOut);
    if (!failures.isEmpty())
        prompts_.showAlert(parentWidget(), tr("Some files weren't exported"), failures.join(QLatin1Char('\n')));
}

} // namespace tavrik
