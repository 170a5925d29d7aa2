// Commands that change directory entries: delete, lock, unlock, rename, set, move.

// project
#include "cli/args.h"
#include "cli/command.h"
#include "cli/image_file.h"
#include "cli/listing.h"
#include "cli/name_match.h"
#include "cli/output.h"
#include "cli/typed_names.h"

// std
#include <algorithm>

namespace cli {

namespace {

/// The patterns and --raw-name selectors after IMAGE; at least one of them.
std::vector<NameSelector> patternSelectors(const Args& args, bool lowercase) {
    // Only IMAGE is demanded here, because a --raw-name selector can stand in for the patterns.
    // The empty check below catches a call that gives neither.
    args.expectPositional(1, SIZE_MAX);
    std::vector<NameSelector> selectors = nameSelectors(args, 1, lowercase);
    if (selectors.empty()) throw UsageError("missing arguments");
    return selectors;
}

/// Sets the lock bit of every entry the patterns match; -v names those that changed.
int setLocks(const Invocation& call, bool locked) {
    const Args& args = call.args;
    const bool lowercase = args.flag("--lowercase");
    // The selectors are built before editImage runs, so a mistyped pattern ends the command before
    // any editing starts.
    const std::vector<NameSelector> selectors = patternSelectors(args, lowercase);
    const std::string& path = args.positional()[0];
    // Lines are gathered while the image is edited and printed after editImage has returned. If it
    // throws, no change is announced.
    std::vector<std::string> changes;
    (void)editImage(path, args.flag("--force"), [&](ostrel::DiskImage& image) {
        for (const ostrel::DirEntry& entry : matchingEntries(path, image, selectors)) {
            // An entry already in the wanted state is passed over, so it is neither written nor
            // reported.
            if (entry.isLocked() == locked) continue;
            image.setLocked(entry, locked);
            changes.push_back((locked ? "locked " : "unlocked ") + quoted(entry.name(), lowercase));
        }
    });
    const Reporter reporter(args);
    for (const std::string& line : changes) reporter.changed(line);
    // Matching entries that were all in the wanted state already still count as success, unlike
    // runDelete, which fails when it deleted nothing.
    return exitOk;
}

/// NAME, or --raw-name in its place: how many positional arguments it takes.
std::size_t namePositionals(const Args& args) { return args.values("--raw-name").empty() ? 1 : 0; }

// Turns the step argument into a signed distance for runMove: negative goes up the listing,
// positive goes down. "up" gives -1, "down" gives 1 and "+3" gives 3. How far the entry can really
// go is checked in runMove, once the directory is known.
int parseStep(const std::string& text) {
    if (text == "up") return -1;
    if (text == "down") return 1;
    std::string_view digits = text;
    if (digits.starts_with('+')) digits.remove_prefix(1);
    const std::optional<int> step = wholeNumber<int>(digits);
    if (!step) throw UsageError("the step must be up, down or a whole number, not " + text);
    return *step;
}

/// NEWNAME as typed, or the bytes of --to-hex in its place.
StoredText newNameOf(const Args& args, std::size_t names, bool lowercase) {
    // Bytes from --to-hex are kept as given: --lowercase plays no part, and without a notice
    // runRename has nothing to warn about.
    if (const auto hex = args.value("--to-hex")) {
        ostrel::Bytes bytes = hexNameBytes("--to-hex", *hex);
        if (const auto why = unusableNameBytes(bytes, "--to-hex " + hexText(bytes))) throw UsageError(*why);
        // The move comes last because both the check and its message still read the bytes.
        return {std::move(bytes), std::nullopt};
    }
    // Index 0 is IMAGE and NAME, when present, is 1, so NEWNAME stands at 2, or at 1 when
    // --raw-name replaces NAME. The caller must have checked the argument count first, or this
    // index could lie past the end.
    const std::string& typed = args.positional()[1 + names];
    if (const auto why = unusableName(typed)) throw UsageError(*why);
    return storedText("name", typed, ostrel::nameLength, lowercase);
}

/// "N" or "#N": a place in the listing, counted from 0.
int parsePosition(const std::string& text) {
    // The view drops an optional '#', so "#4" and "4" both give 4. The upper limit depends on the
    // directory and is checked in runMove.
    std::string_view digits = text;
    if (digits.starts_with('#')) digits.remove_prefix(1);
    const std::optional<int> position = wholeNumber<int>(digits);
    // Negative numbers must stop here: runMove casts the result to size_t, where -1 would turn
    // into a huge place number.
    if (!position || *position < 0)
        throw UsageError("--to takes a place in the listing, counted from 0 as 'list --json' numbers it, not " + text);
    return *position;
}

/// A whole number for an option; the engine says which values the field holds.
int numberOption(const std::string& option, const std::string& text) {
    const std::optional<int> number = wholeNumber<int>(text);
    if (!number) throw UsageError(option + " takes a whole number, not " + text);
    return *number;
}

/// One of a pair of switches that exclude each other, or nothing when neither is given.
std::optional<bool> switchPair(const Args& args, const std::string& on, const std::string& off) {
    // Without this test the first switch would quietly win when both are given.
    if (args.flag(on) && args.flag(off)) throw UsageError(on + " and " + off + " exclude each other");
    if (args.flag(on)) return true;
    if (args.flag(off)) return false;
    // Nothing is different from false: false asks for the bit to be cleared, nothing asks for no
    // change to it.
    return std::nullopt;
}

/// What set's options change; a type given as 0xNN is the whole type byte.
ostrel::DiskImage::EntryChange entryChange(const Args& args) {
    // Starts out asking for nothing, and the options given fill in their own fields. The
    // comparison with a fresh EntryChange at the end relies on this to notice a call without any
    // change.
    ostrel::DiskImage::EntryChange change;
    if (const auto type = args.value("--type")) {
        // The hex form is tried before the labels. "0x82" loses its prefix, is read in base 16 and
        // becomes type byte 130, while "prg" goes to typeCode instead.
        if (type->starts_with("0x") || type->starts_with("0X")) {
            const std::optional<unsigned> byte = wholeNumber<unsigned>(std::string_view(*type).substr(2), 16);
            // The length limit allows at most two digits after the prefix, so "0x082" is refused
            // although its value would fit in a byte.
            if (!byte || *byte > 0xFF || type->size() > 4)
                throw UsageError("--type takes del, seq, prg, usr, rel, cbm or a type byte 0x00 to 0xFF, not " + *type);
            change.typeByte = static_cast<ostrel::Byte>(*byte);
        } else if (const auto named = ostrel::fileTypeFromLabel(*type)) {
            change.typeCode = static_cast<int>(*named);
        } else {
            throw UsageError("--type takes del, seq, prg, usr, rel, cbm or a type byte 0x00 to 0xFF, not " + *type);
        }
    }
    change.locked = switchPair(args, "--locked", "--unlocked");
    change.closed = switchPair(args, "--closed", "--unclosed");
    if (const auto blocks = args.value("--blocks")) change.blocks = numberOption("--blocks", *blocks);
    if (const auto start = args.value("--start")) {
        const std::size_t slash = start->find('/');
        // For "17/0" the slash is at index 2, giving "17" and "0". Without a slash both halves are
        // empty optionals, which keeps npos out of the substr arithmetic and leads to the one
        // error below.
        const auto track = slash == std::string::npos ? std::nullopt : wholeNumber<int>(std::string_view(*start).substr(0, slash));
        const auto sector = slash == std::string::npos ? std::nullopt : wholeNumber<int>(std::string_view(*start).substr(slash + 1));
        // This settles the form of the argument alone. Whether the disk can take the value is
        // asked in runSet through entryChangeProblem.
        if (!track || !sector) throw UsageError("--start is given as TRACK/SECTOR, such as 17/0, not " + *start);
        change.start = ostrel::TrackSector{*track, *sector};
    }
    if (const auto length = args.value("--record-length")) change.recordLength = numberOption("--record-length", *length);
    if (change == ostrel::DiskImage::EntryChange{})
        throw UsageError("give what to change: --type, --blocks, --locked or --unlocked, --closed or --unclosed, "
                         "--start or --record-length");
    return change;
}

} // namespace

// Deletes what the selectors match and succeeds if at least one file went. With one of two matches
// locked, the other is deleted, the skip is a warning and the status is exitOk; with both locked
// the status is exitFailure.
int runDelete(const Invocation& call) {
    const Args& args = call.args;
    const bool lowercase = args.flag("--lowercase");
    const bool force = args.flag("--force");
    const std::vector<NameSelector> selectors = patternSelectors(args, lowercase);
    const std::string& path = args.positional()[0];
    const Reporter reporter(args);

    // Skips are held back until the loop is done, because how they are printed depends on whether
    // anything was deleted.
    std::vector<std::string> skipped;
    std::vector<std::string> changes;
    (void)editImage(path, args.flag("--force"), [&](ostrel::DiskImage& image) {
        // As the drive's scratch command does, a locked file stays.
        for (const ostrel::DirEntry& entry : matchingEntries(path, image, selectors)) {
            if (entry.isLocked() && !force) {
                // A locked file does not end the run; the remaining matches are still handled.
                skipped.push_back("skipped " + quoted(entry.name(), lowercase) + ": locked");
                continue;
            }
            image.deleteFile(entry);
            changes.push_back("deleted " + quoted(entry.name(), lowercase));
        }
    });
    // With nothing deleted the skips are the failure itself, so -q keeps them.
    for (const std::string& line : skipped) {
        if (changes.empty())
            fileLine(path, line);
        else
            reporter.warn(path, line);
    }
    for (const std::string& line : changes) reporter.changed(line);
    return changes.empty() ? exitFailure : exitOk;
}

int runLock(const Invocation& call) { return setLocks(call, true); }

int runUnlock(const Invocation& call) { return setLocks(call, false); }

int runRename(const Invocation& call) {
    const Args& args = call.args;
    // These two counts drive the argument check and the lookup of NEWNAME. NAME with NEWNAME makes
    // three positional arguments including IMAGE; --raw-name with --to-hex leaves IMAGE alone.
    const std::size_t names = namePositionals(args);
    const std::size_t newNames = args.value("--to-hex") ? 0 : 1;
    // Tested ahead of expectPositional so that a NEWNAME given beside --to-hex gets a message
    // about the conflict rather than about the count.
    if (newNames == 0 && args.positional().size() == 2 + names) throw UsageError("give NEWNAME or --to-hex, not both");
    args.expectPositional(1 + names + newNames, 1 + names + newNames);
    const bool lowercase = args.flag("--lowercase");
    const std::string& path = args.positional()[0];
    const StoredText newName = newNameOf(args, names, lowercase);
    const NameSelector selector = oneNameSelector(args, 1, lowercase);

    std::string change;
    (void)editImage(path, args.flag("--force"), [&](ostrel::DiskImage& image) {
        // A copy of the entry as it was before the edit; the comparison and the report below need
        // the old name.
        const ostrel::DirEntry entry = findOneEntry(path, image, selector);
        // Thrown before rename is called, so a refused name never reaches the entry.
        if (!args.flag("--force") && image.nameExists(newName.bytes, entry.id))
            throw HostError(path, quoted(newName.bytes, lowercase) +
                                      " is already on the disk; --force gives a second file that name");
        image.rename(entry, newName.bytes);
        // The entry is read again by its id and compared byte for byte. If the stored name did not
        // change, the return leaves just this callback, and the empty change line means no rename
        // is reported.
        if (image.entry(entry.id).rawName == entry.rawName) return;
        change = "renamed " + quoted(entry.name(), lowercase) + " to " + quoted(newName.bytes, lowercase);
    });
    const Reporter reporter(args);
    // Comes after the edit, so a failed rename gives no remark on how the name would have been
    // stored. It is given even when the name turned out to be the same.
    if (newName.notice) reporter.warn(path, *newName.notice);
    if (!change.empty()) reporter.changed(change);
    return exitOk;
}

int runSet(const Invocation& call) {
    const Args& args = call.args;
    const std::size_t names = namePositionals(args);
    args.expectPositional(1 + names, 1 + names);
    const bool lowercase = args.flag("--lowercase");
    const std::string& path = args.positional()[0];
    // Parsed before the image is opened for editing, so malformed options fail first; their values
    // are judged against the entry inside the callback.
    const ostrel::DiskImage::EntryChange change = entryChange(args);
    const NameSelector selector = oneNameSelector(args, 1, lowercase);
    std::string line;
    (void)editImage(path, args.flag("--force"), [&](ostrel::DiskImage& image) {
        const ostrel::DirEntry entry = findOneEntry(path, image, selector);
        // A value the disk cannot hold is a mistyped argument, as a sector off the disk is.
        if (const auto why = image.entryChangeProblem(entry, change)) throw UsageError(shownPath(path) + ": " + *why);
        // Must follow the check above, which turns values that do not fit into a usage error.
        const ostrel::DirEntry changed = image.changeEntry(entry, change);
        // Options that repeat what the entry already holds leave the line empty, and the command
        // then succeeds without reporting a change.
        if (changed != entry) line = "changed " + ostrel::Listing::entryLine(changed, lowercase);
    });
    if (!line.empty()) Reporter(args).changed(line);
    return exitOk;
}

// Finds one scratched file, by "#N" or by exact name, settles its type and restores it. No match
// or several of the same name ends in an error, never in a guess between them.
int runUndelete(const Invocation& call) {
    const Args& args = call.args;
    args.expectPositional(2, 2);
    const std::string& path = args.positional()[0];
    const std::string& wanted = args.positional()[1];
    const bool lowercase = args.flag("--lowercase");
    std::optional<ostrel::CBMFileType> type;
    if (const auto text = args.value("--type")) {
        type = ostrel::fileTypeFromLabel(*text);
        // The label lookup also knows del and cbm, so they are ruled out explicitly. The empty
        // test comes first because the others dereference the optional.
        if (!type || *type == ostrel::CBMFileType::del || *type == ostrel::CBMFileType::cbm)
            throw UsageError("--type must be prg, seq, usr or rel");
    }
    std::string report;
    (void)editImage(path, args.flag("--force"), [&](ostrel::DiskImage& image) {
        const auto files = ostrel::scratchedFiles(image);
        // Pointers into the local list above, which is not altered, so the chosen file can still
        // be read for the report after undelete has changed the image.
        std::vector<const ostrel::ScratchedFile*> chosen;
        // A leading '#' is taken as an index and never as the start of a name.
        if (wanted.starts_with('#')) {
            const std::optional<std::size_t> index = wholeNumber<std::size_t>(std::string_view(wanted).substr(1));
            // With three scratched files "#0" to "#2" are accepted; with none, any index is
            // refused.
            if (!index || *index >= files.size())
                throw HostError(path, "no scratched file " + wanted + " ('ostrel list --deleted' numbers them)");
            chosen.push_back(&files[*index]);
        } else {
            // The typed name is encoded first so that stored bytes are compared with stored bytes.
            // This is plain equality, not pattern matching.
            const ostrel::Bytes name = ostrel::PETSCII::encode(wanted, static_cast<int>(ostrel::nameLength), lowercase);
            for (const ostrel::ScratchedFile& file : files)
                if (file.entry.name() == name) chosen.push_back(&file);
            if (chosen.empty()) throw HostError(path, "no scratched file is named \"" + wanted + "\"");
            if (chosen.size() > 1)
                throw HostError(path, std::to_string(chosen.size()) + " scratched files are named \"" + wanted +
                                          "\"; name one by its #N from 'ostrel list --deleted'");
        }
        // Scratching cleared the type byte: without --type the file's contents choose, and
        // the user is told which, as it may not be what the file was.
        const ostrel::CBMFileType chosenType = type.value_or(ostrel::likelyType(image, *chosen.front()));
        try {
            (void)ostrel::undelete(image, chosen.front()->entry, chosenType);
        } catch (const ostrel::DiskError& error) {
            // Rethrown as a HostError so that the message carries the image path.
            throw HostError(path, error.what());
        }
        report = "undeleted " + quoted(chosen.front()->entry.name(), lowercase) + " as " +
                 std::string(ostrel::label(chosenType)) +
                 (type ? std::string() : std::string(", the type its contents suggest (--type gives another)"));
    });
    out(report + '\n');
    return exitOk;
}

int runMove(const Invocation& call) {
    const Args& args = call.args;
    const std::size_t names = namePositionals(args);
    // --to takes the place of the step argument: the number of positional arguments expected drops
    // by one, and the position being set selects the branch inside the callback.
    const auto target = args.value("--to");
    const std::size_t steps = target ? 0 : 1;
    if (target && args.positional().size() == 2 + names) throw UsageError("give a step or --to N, not both");
    args.expectPositional(1 + names + steps, 1 + names + steps);
    const std::string& path = args.positional()[0];
    const std::optional<int> position = target ? std::optional(parsePosition(*target)) : std::nullopt;
    // Zero is a mere filler when --to is given; that branch does not read it.
    const int step = target ? 0 : parseStep(args.positional()[1 + names]);
    const bool lowercase = args.flag("--lowercase");
    const NameSelector selector = oneNameSelector(args, 1, lowercase);
    (void)editImage(path, args.flag("--force"), [&](ostrel::DiskImage& image) {
        const ostrel::DirEntry entry = findOneEntry(path, image, selector);
        if (!position) {
            // A step past the end would leave the entry where it is and look like success.
            const std::vector<ostrel::DirEntry> listing = image.directory();
            const auto at = static_cast<long long>(
                std::find_if(listing.begin(), listing.end(), [&](const ostrel::DirEntry& e) { return e.id == entry.id; }) -
                listing.begin());
            // Places left in the wanted direction. With five entries and this one at index 3,
            // there are 3 places up and 5 - 1 - 3 = 1 down, so "+2" is refused.
            const long long room = step < 0 ? at : static_cast<long long>(listing.size()) - 1 - at;
            // Widened before the sign is turned, since the smallest int has no positive
            // counterpart in int.
            const long long distance = step < 0 ? -static_cast<long long>(step) : step;
            if (distance > room) {
                const std::string way = step < 0 ? "up" : "down";
                const std::string name = quoted(entry.name(), lowercase);
                // Kept apart from the general message, which would otherwise offer a move of at
                // most 0 places.
                if (room == 0)
                    throw HostError(path, name + " is " + (step < 0 ? "first" : "last") +
                                              " in the listing and cannot move " + way + "; nothing was moved");
                throw HostError(path, name + " can move at most " + std::to_string(room) +
                                          (room == 1 ? " place " : " places ") + way + ", not " +
                                          std::to_string(distance) + "; nothing was moved");
            }
            // A step of 0 passes the check too, as its distance of 0 never exceeds the room.
            image.moveEntry(entry, step);
            return;
        }
        // Unlike a step, a place past the end is no place in this listing.
        const std::size_t count = image.directory().size();
        // Places run from 0 to count - 1, so four files allow 0 to 3. The cast relies on
        // parsePosition having refused negative numbers.
        if (static_cast<std::size_t>(*position) >= count)
            throw HostError(path, "no place " + std::to_string(*position) + " in the listing: the directory holds " +
                                      std::to_string(count) + (count == 1 ? " file" : " files") + ", counted from 0");
        image.moveEntryTo(entry, *position);
    });
    return exitOk;
}

} // namespace cli
