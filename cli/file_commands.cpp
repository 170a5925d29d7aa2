// Commands that copy files in and out of an image: add, extract, cat.

// project
#include "cli/args.h"
#include "cli/command.h"
#include "cli/disk_checks.h"
#include "cli/host_files.h"
#include "cli/image_file.h"
#include "cli/image_source.h"
#include "cli/listing.h"
#include "cli/name_match.h"
#include "cli/output.h"
#include "cli/typed_names.h"
#include "ostrel/file_copy.h"

// project
#include "hostio/names.h"

// std
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <system_error>

namespace cli {

namespace {

std::optional<ostrel::CBMFileType> writableType(std::string_view text) {
    const auto type = ostrel::fileTypeFromLabel(text);
    if (!type || *type == ostrel::CBMFileType::cbm) return std::nullopt;
    return type;
}

/// A host file on its way onto the disk.
struct Incoming {
    // Kept as the user typed it, since the notes about this file are printed under it.
    std::string path;
    ostrel::HostFile file;
    /// Given with --as rather than taken from the host file.
    bool typed = false;
    /// How the name is stored, when that differs from what it was made from.
    std::optional<std::string> notice;
};

/// A line for standard error about one file; warnings give way to -q.
struct FileNote {
    std::string path;
    std::string text;
    // False marks an error, which is printed even when warnings are held back.
    bool warning = false;
};

/// `given` is the name from --as or --as-hex, as it will be stored.
Incoming incoming(const std::string& path, ostrel::Bytes data, const std::optional<StoredText>& given,
                  std::optional<ostrel::CBMFileType> forcedType, std::optional<int> recordLength) {
    const std::string component = lastPathComponent(path);
    const std::optional<std::string> text = ostrel::HostFile::nameText(component, data);
    Incoming in{path, ostrel::HostFile::fromHost(component, std::move(data)), given.has_value(), std::nullopt};
    if (given) {
        in.file.name = given->bytes;
        in.notice = given->notice;
    } else if (text) {
        in.notice = storedHostName(*text).notice;
    }
    if (forcedType) in.file.type = *forcedType;
    if (in.file.type != ostrel::CBMFileType::rel)
        in.file.recordLength.reset();
    else if (recordLength)
        in.file.recordLength = recordLength;
    return in;
}

/// Where the entry stands in the listing.
std::string addedLine(std::string_view verb, const ostrel::DirEntry& entry, bool lowercase) {
    const auto type = entry.fileType();
    return std::string(verb) + " " + quoted(entry.name(), lowercase) + " (" +
           std::string(type ? ostrel::label(*type) : "???") + ", " + std::to_string(entry.blocks) +
           (entry.blocks == 1 ? " block)" : " blocks)");
}

// Turns an engine error into a HostError that carries the image path and the entry's name.
// runExtract relies on this: its loop catches HostError to report one bad file and go on with the
// next.
ostrel::Bytes readEntry(const std::string& path, const ostrel::DiskImage& image, const ostrel::DirEntry& entry,
                        bool lowercase) {
    try {
        return image.readFile(entry);
    } catch (const ostrel::DiskError& error) {
        throw HostError(path, quoted(entry.name(), lowercase) + ": " + error.what());
    }
}

/// Names the file's sectors that the original disk could not read. On a disk made of a G64
/// those are sectors the conversion lost, so the file read is incomplete: that is an error
/// then, and the result is true.
bool warnOfErrorBytes(const Reporter& reporter, const LoadedImage& loaded, const ostrel::DirEntry& entry,
                      bool lowercase) {
    if (failLostSectors(loaded, entry, lowercase)) return true;
    for (const std::string& line : errorByteWarnings(loaded.image, entry, lowercase)) reporter.warn(loaded.path, line);
    return false;
}

/// Whether a file the disk made of an archive lacks is one the selectors ask for.
bool lostFileSelected(const LoadedImage& loaded, const std::vector<NameSelector>& selectors) {
    if (!loaded.conversion) return false;
    for (const ostrel::FileFailure& lost : loaded.conversion->lostFiles)
        for (const NameSelector& selector : selectors)
            if (selector.selectsName(lost.name)) return true;
    return false;
}

/// What an add took that could still have been brought back: the drive's order takes it
/// only when nothing else is free, and the user should know it is gone.
std::vector<std::string> overwrittenLines(const ostrel::DirEntry& added, const ostrel::DiskImage::AddReport& taken,
                                          bool lowercase) {
    std::vector<std::string> lines;
    if (taken.slotOf)
        lines.push_back(quoted(taken.slotOf->name(), lowercase) +
                        " was scratched and could still be brought back; adding overwrites its directory entry");
    for (const ostrel::DirEntry& owner : taken.blocksOf) {
        // An entry still listed was never closed; one that is not was scratched.
        const bool unclosed = owner.typeByte != 0;
        lines.push_back(quoted(added.name(), lowercase) + " took blocks of the " +
                        (unclosed ? "unclosed file " : "scratched file ") + quoted(owner.name(), lowercase) +
                        (unclosed ? "" : ", which could still have been brought back") + " (no other block was free)");
    }
    return lines;
}

/// New files could overwrite blocks of files that the block map marks free: refused
/// unless `force`, naming the command (`verb`) to give it to.
void refuseUnprotected(const std::string& imagePath, const ostrel::DiskImage& image, bool force, std::string_view verb) {
    if (const int marked = ostrel::DiskHealth(image).counts().unprotected; marked > 0 && !force)
        throw HostError(imagePath, "the block map marks " + std::to_string(marked) + (marked == 1 ? " block" : " blocks") +
                                       " of files on this disk as free, and a new file could overwrite them; run '" +
                                       validateCommand(imagePath, "--keep-unowned") + "' first, or " +
                                       std::string(verb) + " with --force");
}

// The flags act together in addOne. With replace, force only overrides the lock on the existing
// file; without it, force lets a typed name be added a second time.
struct AddOptions {
    bool replace = false;
    bool force = false;
    bool lowercase = false;
};

/// Adds one file as the options say. False when it was refused with a note; an engine
/// error leaves the image as it was.
bool addOne(ostrel::DiskImage& image, const Incoming& in, const AddOptions& options, std::vector<FileNote>& notes,
            std::vector<std::string>& changes) {
    const ostrel::HostFile& file = in.file;
    const std::string shown = quoted(file.name, options.lowercase);
    const auto existing = image.entryNamed(file.name);
    ostrel::Bytes name = file.name;
    std::optional<std::string> numbered;
    // The file on the disk is named as it lists: a name given as bytes may go on past its fill.
    const std::string onDisk = existing ? quoted(existing->name(), options.lowercase) : shown;
    if (existing && options.replace) {
        if (existing->isLocked() && !options.force) {
            notes.push_back({in.path, onDisk + " is locked on the disk; --force replaces it"});
            return false;
        }
    } else if (existing && in.typed && !options.force) {
        notes.push_back(
            {in.path, onDisk + " is already on the disk; --replace replaces it, --force adds a second file of that name"});
        return false;
    } else if (existing && !in.typed) {
        name = image.uniqueName(file.name);
        numbered = "name " + shown + " is stored as " + quoted(name, options.lowercase) + " (" + shown +
                   " is already on the disk)";
    }

    ostrel::DiskImage::AddReport taken;
    ostrel::DirEntry added;
    if (existing && options.replace) {
        added = file.recordLength
                    ? image.replaceWithRelFile(*existing, file.name, file.data, *file.recordLength, taken)
                    : image.replaceFile(*existing, file.name, file.type, file.data, taken);
        changes.push_back(addedLine("replaced", added, options.lowercase));
    } else {
        added = file.recordLength ? image.addRelFile(name, file.data, *file.recordLength, taken)
                                  : image.addFile(name, file.type, file.data, taken);
        changes.push_back(addedLine("added", added, options.lowercase));
    }
    if (in.notice) notes.push_back({in.path, *in.notice, true});
    if (numbered) notes.push_back({in.path, *numbered, true});
    for (const std::string& line : overwrittenLines(added, taken, options.lowercase))
        notes.push_back({in.path, line, true});
    return true;
}

} // namespace

int runAdd(const Invocation& call) {
    const Args& args = call.args;
    if (const auto line = args.value("--art-line")) {
        args.expectPositional(1, 1);
        if (args.value("--as") || args.value("--as-hex") || args.value("--type") || args.value("--record-length") ||
            args.flag("--replace"))
            throw UsageError("--art-line adds a line of art, not a file: --as, --as-hex, --type, --record-length and "
                             "--replace do not apply");
        if (args.positional()[0] == "-") throw UsageError("standard input can only be read; name the image file to change");
        return addArtLine(args.positional()[0], *line, args.flag("--lowercase"), args.flag("--force"), Reporter(args));
    }
    args.expectPositional(2, SIZE_MAX);
    const Reporter reporter(args);
    const bool lowercase = args.flag("--lowercase");
    const AddOptions options{args.flag("--replace"), args.flag("--force"), lowercase};
    const auto& paths = args.positional();
    const std::string& imagePath = paths[0];
    const auto typedName = args.value("--as");
    const auto hexName = args.value("--as-hex");
    if (typedName && hexName) throw UsageError("give --as or --as-hex, not both");
    if ((typedName || hexName) && paths.size() != 2)
        throw UsageError(std::string(typedName ? "--as" : "--as-hex") + " names exactly one file");
    if (imagePath == "-") throw UsageError("standard input can only be read; name the image file to change");
    if (std::find(paths.begin() + 1, paths.end(), "-") != paths.end() && !typedName && !hexName)
        throw UsageError("standard input has no file name; give it one with --as NAME or --as-hex HEX");
    std::optional<StoredText> given;
    if (typedName) {
        if (const auto why = unusableName(*typedName)) throw UsageError(*why);
        given = storedText("name", *typedName, ostrel::nameLength, lowercase);
    } else if (hexName) {
        ostrel::Bytes bytes = hexNameBytes("--as-hex", *hexName);
        if (const auto why = unusableNameBytes(bytes, "--as-hex " + hexText(bytes))) throw UsageError(*why);
        given = StoredText{std::move(bytes), std::nullopt};
    }
    std::optional<ostrel::CBMFileType> forcedType;
    if (const auto typeText = args.value("--type")) {
        forcedType = writableType(*typeText);
        if (!forcedType) throw UsageError("--type must be del, seq, prg, usr or rel");
    }
    std::optional<int> recordLength;
    if (const auto lengthText = args.value("--record-length")) {
        recordLength = wholeNumber<int>(*lengthText);
        if (!recordLength || *recordLength < ostrel::minRecordLength || *recordLength > ostrel::maxRecordLength)
            throw UsageError("--record-length must be a number from 1 to 254");
        if (forcedType && *forcedType != ostrel::CBMFileType::rel)
            throw UsageError("--record-length gives the records of a REL file; --type " + *args.value("--type") +
                             " is no REL file");
    }

    std::vector<FileNote> notes;
    bool failed = false;
    std::vector<Incoming> files;
    for (std::size_t i = 1; i < paths.size(); ++i) {
        HostRead read = readHostFile(paths[i]);
        if (!read.data) {
            notes.push_back({paths[i], std::move(read.failure)});
            failed = true;
            continue;
        }
        if (auto why = ostrel::HostFile::refusal(lastPathComponent(paths[i]), *read.data)) {
            notes.push_back({paths[i], "not added: " + std::move(*why)});
            failed = true;
            continue;
        }
        Incoming in = incoming(paths[i], std::move(*read.data), given, forcedType, recordLength);
        if (in.file.type == ostrel::CBMFileType::rel && !in.file.recordLength) {
            notes.push_back({paths[i], "not added: a REL file needs the length of its records; give --record-length N "
                                       "(1 to 254)"});
            failed = true;
            continue;
        }
        files.push_back(std::move(in));
    }

    const auto report = [&](bool withWarnings) {
        for (const FileNote& note : notes) {
            if (!note.warning)
                fileLine(note.path, note.text);
            else if (withWarnings)
                reporter.warn(note.path, note.text);
        }
    };
    if (files.empty()) {
        (void)loadImage(imagePath);
        report(true);
        return exitFailure;
    }

    std::vector<std::string> changes;
    try {
        // Every file that fits lands; each failure leaves the working copy as it was.
        (void)editImage(imagePath, options.force, [&](ostrel::DiskImage& image) {
            refuseUnprotected(imagePath, image, options.force, "add");
            for (const Incoming& in : files) {
                try {
                    if (!addOne(image, in, options, notes, changes)) failed = true;
                } catch (const ostrel::DiskError& error) {
                    notes.push_back({in.path, error.what()});
                    failed = true;
                }
            }
        });
    } catch (const HostError&) {
        report(false);
        throw;
    }
    report(true);
    for (const std::string& line : changes) reporter.changed(line);
    return failed ? exitFailure : exitOk;
}

int runCopy(const Invocation& call) {
    const Args& args = call.args;
    args.expectPositional(2, SIZE_MAX);
    const Reporter reporter(args);
    const bool lowercase = args.flag("--lowercase");
    const bool force = args.flag("--force");
    const std::string& sourcePath = args.positional()[0];
    const std::string& destPath = args.positional()[1];
    if (destPath == "-") throw UsageError("standard input can only be read; name the image file to change");
    const LoadedImage loaded = loadSource(sourcePath);
    const ostrel::DiskImage& source = loaded.image;
    const std::vector<NameSelector> selectors = nameSelectors(args, 2, lowercase);
    // Files the disk made of the source lacks are files not copied.
    bool failed = selectors.empty() ? listingIncomplete(loaded) : lostFileSelected(loaded, selectors);
    tellLosses(reporter, loaded, failed);
    std::vector<ostrel::DirEntry> entries;
    for (const ostrel::DirEntry& entry : selectors.empty() ? source.directory()
                                                           : matchingEntries(sourcePath, source, selectors)) {
        // A file whose sectors the conversion of a G64 lost would land incomplete.
        if (!isArtLine(source, entry) && failLostSectors(loaded, entry, lowercase)) {
            failed = true;
            continue;
        }
        for (const std::string& line : errorByteWarnings(source, entry, lowercase)) reporter.warn(sourcePath, line);
        entries.push_back(entry);
    }
    const ostrel::CopyBatch batch = ostrel::copyBatch(source, entries);
    for (const ostrel::FileFailure& unread : batch.unread) {
        errLine("ostrel: " + sourcePath + ": " + quoted(unread.name, lowercase) + ": " + unread.reason);
        failed = true;
    }
    if (batch.files.empty()) {
        (void)loadImage(destPath);
        return failed ? exitFailure : exitOk;
    }

    std::vector<FileNote> notes;
    std::vector<std::string> changes;
    const auto report = [&](bool withWarnings) {
        for (const FileNote& note : notes) {
            if (!note.warning)
                fileLine(note.path, note.text);
            else if (withWarnings)
                reporter.warn(note.path, note.text);
        }
    };
    try {
        (void)editImage(destPath, force, [&](ostrel::DiskImage& image) {
            refuseUnprotected(destPath, image, force, "copy");
            // Names are kept exactly, so one the disk has is refused as add refuses a name given with --as.
            std::vector<std::optional<std::string>> refused(batch.files.size());
            const ostrel::CopyLanding landing =
                ostrel::landCopies(image, batch.files, [&](const ostrel::DiskImage& disk, const ostrel::CopiedFile& file) {
                    const std::optional<ostrel::DirEntry> existing = disk.entryNamed(file.name);
                    if (!existing || force) return std::optional<ostrel::Bytes>(file.name);
                    refused[static_cast<std::size_t>(&file - batch.files.data())] =
                        quoted(existing->name(), lowercase) +
                        " is already on the disk; --force adds a second file of that name";
                    return std::optional<ostrel::Bytes>();
                });
            for (std::size_t i = 0; i < landing.files.size(); ++i) {
                const ostrel::CopyLanding::Landed& landed = landing.files[i];
                if (refused[i]) {
                    notes.push_back({destPath, *refused[i]});
                    failed = true;
                }
                if (landed.error) {
                    notes.push_back({destPath, quoted(batch.files[i].name, lowercase) + ": " + landed.error->what()});
                    failed = true;
                }
                if (!landed.entry) continue;
                changes.push_back(addedLine("copied", *landed.entry, lowercase));
                for (const std::string& line : overwrittenLines(*landed.entry, landed.report, lowercase))
                    notes.push_back({destPath, line, true});
            }
        });
    } catch (const HostError&) {
        report(false);
        throw;
    }
    report(true);
    for (const std::string& line : changes) reporter.changed(line);
    return failed ? exitFailure : exitOk;
}

namespace {

/// The file's bytes up to where its chain breaks, and a line on standard error naming
/// the break: "ostrel: disk.d64: GAME: chain broken at 17/5: …; 5,842 of about 7,874 bytes".
ostrel::Bytes salvageEntry(const std::string& path, const ostrel::DiskImage& image, const ostrel::DirEntry& entry,
                           bool lowercase) {
    ostrel::Salvage read;
    try {
        read = ostrel::salvage(image, entry);
    } catch (const ostrel::DiskError& error) {
        throw HostError(path, quoted(entry.name(), lowercase) + ": " + error.what());
    }
    if (read.brokeAt)
        errLine("ostrel: " + path + ": " + ostrel::PETSCII::display(entry.name(), lowercase) + ": " + read.breakLine());
    return std::move(read.bytes);
}

/// The entries extract writes: no art line, and each file once for all its aliases, under
/// the first of its names that is not an art line, unless every alias is asked for.
struct ExtractPlan {
    std::vector<ostrel::DirEntry> entries;
    int artLines = 0;
    int aliases = 0;
};

ExtractPlan extractPlan(const ostrel::DiskImage& image, const std::vector<ostrel::DirEntry>& matched, bool everyAlias) {
    ExtractPlan plan;
    const ostrel::EntryRoles roles(image);
    const std::vector<ostrel::DirEntry>& listed = roles.entries();
    std::vector<int> files;
    for (const ostrel::DirEntry& entry : matched) {
        const auto at = std::find_if(listed.begin(), listed.end(), [&](const ostrel::DirEntry& e) { return e.id == entry.id; });
        if (at == listed.end()) {
            plan.entries.push_back(entry);
            continue;
        }
        const int index = static_cast<int>(at - listed.begin());
        const std::optional<int> file = roles.fileOf(index);
        if (!file) {
            ++plan.artLines;
        } else if (everyAlias) {
            plan.entries.push_back(entry);
        } else if (std::find(files.begin(), files.end(), *file) != files.end()) {
            ++plan.aliases;
        } else {
            files.push_back(*file);
            plan.entries.push_back(listed[static_cast<std::size_t>(*file)]);
        }
    }
    return plan;
}

/// "skipped 12 directory-art lines, which hold no data, and 44 aliases: each file was written
/// once, under its own name (--aliases writes every alias)"; empty when nothing was skipped.
std::string skippedLine(const ExtractPlan& plan, bool everyAlias) {
    std::string line;
    if (plan.artLines > 0)
        line = plan.artLines == 1 ? "1 directory-art line, which holds no data"
                                  : std::to_string(plan.artLines) + " directory-art lines, which hold no data";
    if (plan.aliases > 0 && !everyAlias) {
        if (!line.empty()) line += ", and ";
        line += plan.aliases == 1 ? "1 alias: its file was written once, under its own name"
                                  : std::to_string(plan.aliases) + " aliases: each file was written once, under its own name";
        line += " (--aliases writes every alias)";
    }
    return line.empty() ? line : "skipped " + line;
}

} // namespace

int runExtract(const Invocation& call) {
    const Args& args = call.args;
    args.expectPositional(1, SIZE_MAX);
    const Reporter reporter(args);
    const bool lowercase = args.flag("--lowercase");
    const std::string& path = args.positional()[0];
    const LoadedImage loaded = loadSource(path);
    const ostrel::DiskImage& image = loaded.image;
    const std::vector<NameSelector> selectors = nameSelectors(args, 1, lowercase);
    // Files the disk made of the source lacks are files not extracted: the status says so
    // when they are among those asked for (all of them, without a name).
    bool failed = selectors.empty() ? listingIncomplete(loaded) : lostFileSelected(loaded, selectors);
    tellLosses(reporter, loaded, failed);
    const std::vector<ostrel::DirEntry> matched =
        selectors.empty() ? image.directory() : matchingEntries(path, image, selectors);
    const bool everyAlias = args.flag("--aliases");
    const ExtractPlan plan = extractPlan(image, matched, everyAlias);
    const std::vector<ostrel::DirEntry>& entries = plan.entries;

    const std::string folder = args.value("-o").value_or(".");
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) throw HostError(folder, "cannot create: " + ec.message());

    std::string written;
    // --force replaces what was there before the run; a later file whose name maps to one
    // this run wrote is numbered instead, as without --force.
    std::set<std::string> writtenPaths;
    for (const ostrel::DirEntry& entry : entries) {
        if (!args.flag("--salvage")) failed = warnOfErrorBytes(reporter, loaded, entry, lowercase) || failed;
        try {
            const ostrel::Bytes data = args.flag("--salvage") ? salvageEntry(path, image, entry, lowercase)
                                                              : readEntry(path, image, entry, lowercase);
            const std::string filename = ostrel::HostFile::hostFilename(entry.name(), entry.fileType(), lowercase);
            const bool replace = args.flag("--force") && !writtenPaths.contains(hostio::joinPath(folder, filename));
            const std::string file =
                replace ? replaceFile(folder, filename, data) : writeFreeFile(folder, filename, data);
            writtenPaths.insert(file);
            written += terminalText(file) + '\n';
        } catch (const HostError& error) {
            errLine(std::string("ostrel: ") + error.what());
            failed = true;
        }
    }
    // -q leaves only the errors, for scripts that name the folder themselves.
    if (!args.flag("-q")) out(written);
    if (const std::string line = skippedLine(plan, everyAlias); !line.empty()) reporter.warn(path, line);
    return failed ? exitFailure : exitOk;
}

int runCat(const Invocation& call) {
    const Args& args = call.args;
    const bool raw = !args.values("--raw-name").empty();
    args.expectPositional(raw ? 1 : 2, raw ? 1 : 2);
    const bool lowercase = args.flag("--lowercase");
    const std::string& path = args.positional()[0];
    const LoadedImage loaded = loadSource(path);
    const ostrel::DiskImage& image = loaded.image;
    const Reporter reporter(args);
    const NameSelector selector = oneNameSelector(args, 1, lowercase);
    // A name the disk made of an archive lacks would otherwise be "no such file" without a reason.
    tellLosses(reporter, loaded, lostFileSelected(loaded, {selector}));
    const ostrel::DirEntry entry = findOneEntry(path, image, selector);
    if (isArtLine(image, entry)) {
        // Its start is 0/0, the directory or another file's blocks: none of those bytes are its own.
        reporter.warn(path, quoted(entry.name(), lowercase) + ": a directory-art line: it holds no data of its own");
        return exitOk;
    }
    const bool salvaging = args.flag("--salvage");
    // Salvage names the break itself; the failed sectors are not read at all then.
    const bool lost = !salvaging && warnOfErrorBytes(reporter, loaded, entry, lowercase);
    const ostrel::Bytes data = salvaging ? salvageEntry(path, image, entry, lowercase) : readEntry(path, image, entry, lowercase);
    std::fwrite(data.data(), 1, data.size(), stdout);
    return lost ? exitFailure : exitOk;
}

} // namespace cli
