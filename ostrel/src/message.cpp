/*
 * Builds the English wording of a Message from its id, its numbers, its texts and the message it
 * may quote. One switch picks the wording, and the id alone decides what each number or text
 * position means, so code that fills a Message must agree with the case here on their order. A
 * quoted message goes through the same function, which lets a reason nest inside a longer line.
 * Some ids give whole sentences with a full stop, others lower-case fragments that fit into other
 * text. Small helpers settle plurals, track/sector pairs, hexadecimal bytes and lists of rows.
 */
#include "ostrel/message.h"
#include "ostrel/error_bytes.h"

// std
#include <cstdio>
#include <utility>

namespace ostrel {

namespace {

// Carries its own leading space and closing full stop, so a sentence that ends with it adds
// neither.
constexpr const char* kDamaged = " \u2014 the image may be damaged.";

// Takes two neighbouring numbers, track then sector: with numbers {18, 1} and `first` 0 it gives
// "18/1".
std::string pairText(const Message& m, std::size_t first) {
    return std::to_string(m.number(first)) + "/" + std::to_string(m.number(first + 1));
}

// Recurses into englishText, so a quoted message may quote another in turn. Without a quoted
// message the result is empty, and the surrounding words stand alone.
std::string quotedEnglish(const Message& m) { return m.quoted() ? englishText(*m.quoted()) : std::string(); }

/// A sentence made a clause of a longer line: its full stop would stand before what follows.
std::string clause(std::string sentence) {
    // The empty check comes first because back() on an empty string is undefined. One full stop at
    // most is removed, and a sentence without one passes unchanged.
    if (!sentence.empty() && sentence.back() == '.') sentence.pop_back();
    return sentence;
}

std::string hex(std::int64_t value) {
    // Two digits cover one byte, and the masks drop anything above it: 147 is 0x93 and gives
    // "$93". A 16-bit address needs another way, as t64EndAddress shows.
    static constexpr char digits[] = "0123456789ABCDEF";
    return {'$', digits[(value >> 4) & 0xF], digits[value & 0xF]};
}

/// "row 3, column 7: ", before what is wrong there.
std::string cellText(const Message& m) {
    // Numbers 0 and 1 are taken by the position here, so the cell messages that print a byte or a
    // screen code find it in number 2.
    return "row " + std::to_string(m.number(0)) + ", column " + std::to_string(m.number(1)) + ": ";
}

std::string counted(std::int64_t n, const char* one, const char* many) {
    // Only exactly 1 takes the singular; 0 reads "0 files". The caller passes both forms, which
    // lets a verb go along with the noun, as in "byte was" and "bytes were".
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

/// The rows of an art notice: "3", "2 and 5", "1 to 4, 7 and 9", from the runs after the
/// first number; and how many rows they are.
std::pair<std::string, std::int64_t> rowList(const Message& m) {
    std::vector<std::string> runs;
    std::int64_t rows = 0;
    // Number 0 belongs to the message itself, so the runs start at index 1, each a first and a
    // last row. The test on i + 1 leaves out a final number that has no partner.
    for (std::size_t i = 1; i + 1 < m.numbers.size(); i += 2) {
        const std::int64_t first = m.numbers[i];
        const std::int64_t last = m.numbers[i + 1];
        // Both ends of a run count: rows 1 to 4 add 4 - 1 + 1 = 4, and a run of a single row adds
        // 1.
        rows += last > first ? last - first + 1 : 1;
        // Two adjacent rows are joined by a comma rather than "to", so the runs 1-2 and 5-5 read
        // "1, 2 and 5".
        runs.push_back(std::to_string(first) +
                       (last == first ? "" : (last == first + 1 ? ", " : " to ") + std::to_string(last)));
    }
    std::string text;
    // The separator goes before each run but the first, and is " and " before the last. Numbers
    // {16, 1, 4, 7, 7, 9, 9} give "1 to 4, 7 and 9" with a count of 6 rows.
    for (std::size_t i = 0; i < runs.size(); ++i) text += (i == 0 ? "" : i + 1 == runs.size() ? " and " : ", ") + runs[i];
    return {text, rows};
}

} // namespace

// Has no effect beyond the returned text. A new id needs a case of its own here; without one it
// falls out of the switch and gives an empty string.
std::string englishText(const Message& m) {
    using std::to_string;
    switch (m.id) {
    case MessageId::unrecognizedImage:
        return "Not a D64, D71 or D81 image (" + to_string(m.number(0)) + (m.number(0) == 1 ? " byte)." : " bytes).");
    case MessageId::badTrackSector: return "Illegal track or sector (" + pairText(m, 0) + ")" + kDamaged;
    case MessageId::chainLoop: return "The sector chain loops back on itself at " + pairText(m, 0) + kDamaged;
    case MessageId::diskFull:
        // The numbers are the blocks needed, then the blocks free; the noun agrees with the first
        // of them.
        return "Disk full: needs " + to_string(m.number(0)) + (m.number(0) == 1 ? " block" : " blocks") + ", only " +
               to_string(m.number(1)) + " free.";
    // The text is the bare extension, since the dot before it is written here.
    case MessageId::formatMismatch: return "This image must be saved with the ." + m.text(0) + " extension.";
    case MessageId::directoryFull: return "The directory is full.";
    case MessageId::staleEntry: return "The directory changed since this file was selected.";
    case MessageId::partitionNotFile: return m.text(0) + " is a 1581 partition, not a file.";
    case MessageId::vlirNotFile: return m.text(0) + " is a GEOS VLIR file and can't be extracted as a plain file.";
    case MessageId::typeNotWritable: return m.text(0) + " files can't be written yet.";
    case MessageId::noScratchedFile: return "This slot holds no scratched file.";
    case MessageId::notWhole:
        // The quoted message says what the block is, so it must read on after "is". With block
        // 17/3 and a quoted blockMarkedUsed the line ends "block 17/3 is marked used in the BAM."
        // The clause call keeps a quoted full stop from doubling the one added here.
        return m.text(0) + " is " + m.text(1) + ": block " + pairText(m, 0) + " is " + clause(quotedEnglish(m)) + ".";
    case MessageId::sideFieldsOffDisk: return m.text(0) + ": its side fields name no sector of the disk.";
    // Nothing is added after the quoted message, so this line ends just as that message does, with
    // or without a full stop.
    case MessageId::sideSectorsBreak: return m.text(0) + ": its side sectors break: " + quotedEnglish(m);
    case MessageId::sideBlockTaken:
        return m.text(0) + ": block " + pairText(m, 0) + " of its side fields is " + clause(quotedEnglish(m)) + ".";
    case MessageId::unreadFormat:
        // Number 0 selects the kind of image: 1 adds "flux", 2 adds "raw track", and any other
        // value leaves the format's name alone.
        return "A " + m.text(0) + (m.number(0) == 1 ? " flux" : m.number(0) == 2 ? " raw track" : "") +
               " image; ostrel cannot read it.";
    case MessageId::pastSectorEnd:
        // Noun and verb both follow number 0 but change in opposite ways: "1 byte from offset 256
        // runs", "3 bytes from offset 254 run".
        return to_string(m.number(0)) + (m.number(0) == 1 ? " byte" : " bytes") + " from offset " +
               to_string(m.number(1)) + (m.number(0) == 1 ? " runs" : " run") + " past the end of sector " + m.text(0) +
               ", which holds 256.";
    case MessageId::notG64Signature: return "Not a G64 disk image: it does not begin with \"GCR-1541\".";
    case MessageId::g64Version:
        return "This G64 image has version " + to_string(m.number(0)) + "; only version 0 can be read.";
    case MessageId::g64NoTracks: return "This G64 image lists no tracks.";
    case MessageId::g64CutShort:
        // The size needed comes first and the size of the file second; swapping them would still
        // read well but say the opposite.
        return "This G64 image is cut short: its track tables need " + to_string(m.number(0)) + " bytes, the file has " +
               to_string(m.number(1)) + ".";
    case MessageId::t64TooShort:
        return "Not a T64 tape archive: " + to_string(m.number(0)) + (m.number(0) == 1 ? " byte is" : " bytes are") +
               " too few for its header.";
    case MessageId::t64Signature: return "Not a T64 tape archive: it does not begin with \"C64\".";
    case MessageId::lynxLoaderCutShort: return "Not a Lynx archive: its BASIC loader is cut short.";
    case MessageId::lynxLoaderDamaged: return "Not a Lynx archive: its BASIC loader is damaged.";
    case MessageId::lynxNoDirectory: return "Not a Lynx archive: it has no Lynx directory.";
    case MessageId::lynxDirectoryDamaged: return "The directory of this Lynx archive is damaged.";
    case MessageId::lynxEntryDamaged:
        return "The directory of this Lynx archive is damaged at entry " + to_string(m.number(0)) + ".";
    case MessageId::pc64CutShort:
        // Starts in lower case so that it can follow a file's name and a colon, as fileNotRead
        // places a quoted reason.
        return "a PC64 file cut short: " + to_string(m.number(0)) + " of the " + to_string(m.number(1)) +
               " bytes of its header, and no file after it.";
    case MessageId::pc64RecordLength:
        // Number 0 is the length found; numbers 1 and 2 are the shortest and longest a record may
        // have. The limits come with the message and are not fixed here.
        return "a REL file in a PC64 container (records of " + to_string(m.number(0)) +
               (m.number(0) == 1 ? " byte" : " bytes") + "); a record holds " + to_string(m.number(1)) + " to " +
               to_string(m.number(2)) + " bytes.";
    // This fragment and the two after it have no capital and no full stop, because notWhole and
    // sideBlockTaken put a quoted message straight after "is" and close the sentence themselves.
    case MessageId::blockUsedBy: return "used by " + m.text(0);
    case MessageId::blockIsStructure: return "a sector of the disk's header, BAM or directory";
    case MessageId::blockMarkedUsed: return "marked used in the BAM";
    // Strips the inner full stop and adds none, so this stays a fragment that another message can
    // quote in its turn.
    case MessageId::chainBreaks: return "the chain breaks: " + clause(quotedEnglish(m));
    // The number is narrowed to a byte, so only its low eight bits reach errorText.
    case MessageId::driveError: return errorText(static_cast<Byte>(m.number(0)));
    case MessageId::sectorsNotRead:
        // The noun follows the total, not the number that failed: "1 of 683 sectors".
        return to_string(m.number(0)) + " of " + to_string(m.number(1)) + (m.number(1) == 1 ? " sector" : " sectors") +
               " could not be read (the disk holds zeros or damaged bytes in their place)";
    case MessageId::filesNotOnDisk:
        // Noun and verb follow different numbers: the noun agrees with the total and the verb with
        // the files left out, as in "1 of 5 files is" and "3 of 5 files are".
        return to_string(m.number(0)) + " of " + to_string(m.number(1)) + (m.number(1) == 1 ? " file" : " files") +
               (m.number(0) == 1 ? " is" : " are") + " not on the disk";
    case MessageId::offDiskTrack:
        // Track and sector come first, then the disk's last track. It has no full stop, so it can
        // be quoted inside a sentence such as startOffDisk.
        return pairText(m, 0) + " is off the disk: its tracks are 1 to " + to_string(m.number(2));
    case MessageId::offDiskSector:
        // The track is printed twice, in the pair and as the owner of the range. Numbers {18, 19,
        // 18} give "18/19 is off the disk: track 18 has sectors 0 to 18", so number 2 is the
        // highest sector, not how many there are.
        return pairText(m, 0) + " is off the disk: track " + to_string(m.number(0)) + " has sectors 0 to " +
               to_string(m.number(2));
    case MessageId::typeCodeRange: return "A type code is 0 to 15, not " + to_string(m.number(0)) + ".";
    case MessageId::typeByteZero:
        return "A type byte of 00 marks an empty slot, and the entry would leave the listing; Delete scratches a file.";
    case MessageId::blockCountRange: return "A block count is 0 to 65535, not " + to_string(m.number(0)) + ".";
    // The quoted message supplies the verb: "The start " and "40/1 is off the disk: its tracks are
    // 1 to 35". Its full stop is not stripped here, so it must end without one, as offDiskTrack
    // and offDiskSector do.
    case MessageId::startOffDisk: return "The start " + quotedEnglish(m) + ".";
    case MessageId::recordLengthNotRel: return "Only a REL file has a record length.";
    case MessageId::recordLengthRange: return "A record length is 1 to 254 bytes, not " + to_string(m.number(0)) + ".";
    case MessageId::relTooManyBlocks:
        return "A REL file holds at most " + to_string(m.number(0)) + " blocks of records on this disk; this one needs " +
               to_string(m.number(1)) + ".";
    case MessageId::relRecordLength:
        return "A REL file's records are " + to_string(m.number(0)) + " to " + to_string(m.number(1)) +
               " bytes long, not " + to_string(m.number(2)) + ".";
    case MessageId::artStartColumn:
        return "the first column taken must be column 1 or later, not column " + to_string(m.number(0));
    case MessageId::artWindowWidth:
        // The numbers are the column asked for, the screen's width and the last column that still
        // fits. On a screen 40 wide that last one is 40 - 16 + 1 = 25; it is passed in, not worked
        // out here.
        return "16 columns from column " + to_string(m.number(0)) + " do not fit in a screen " +
               counted(m.number(1), "column", "columns") + " wide: the first column taken can be 1 to " +
               to_string(m.number(2));
    case MessageId::artReversedScreenCode:
        return cellText(m) + "a reversed character (screen code " + hex(m.number(2)) + ") cannot be shown in a name";
    case MessageId::artReversedAfterReverseOn:
        return cellText(m) + "a reversed character (" + hex(m.number(2)) + " after reverse on) cannot be shown in a name";
    case MessageId::artNoPetsciiForm: return cellText(m) + "\"" + m.text(0) + "\" has no PETSCII form";
    case MessageId::artByteNoScreenCode: return cellText(m) + "byte " + hex(m.number(2)) + " has no screen code";
    case MessageId::artCellNoCode: return cellText(m) + "the cell has no screen code";
    case MessageId::artCellCodeNotScreenCode: return cellText(m) + "the cell's code " + m.text(0) + " is not a screen code";
    case MessageId::artScreenDumpSize:
        return "a screen dump holds 1000 bytes, or 1002 with a load address; this one has " + to_string(m.number(0));
    case MessageId::artTooManyRows: return to_string(m.number(0)) + " rows do not fit on a screen of 25";
    case MessageId::artRowTooLong:
        return "row " + to_string(m.number(0)) + " holds " + to_string(m.number(1)) + " bytes; a name holds 16";
    case MessageId::petmateNoScreens: return "the Petmate file has no screens (no \"framebufs\")";
    case MessageId::petmateScreenNotObject: return "the Petmate file's first screen is not an object";
    case MessageId::petmateScreenLacks: return "the Petmate file's first screen has no " + m.text(0);
    case MessageId::petmateScreenUnusable: return "the Petmate file's first screen has no usable " + m.text(0);
    case MessageId::petmateNoCells: return "the Petmate file's first screen has no cells (no \"framebuf\")";
    case MessageId::petmateRowCount:
        return "the Petmate file's first screen should hold " + counted(m.number(0), "row", "rows") + " of cells";
    case MessageId::petmateRowCells:
        return "row " + to_string(m.number(0)) + " of the Petmate file's first screen should hold " +
               counted(m.number(1), "cell", "cells");
    case MessageId::petmateTooDeep: return "the Petmate file nests deeper than a Petmate file does";
    case MessageId::petmateNotJsonAt: return "the Petmate file is not valid JSON (at byte " + to_string(m.number(0)) + ")";
    case MessageId::petmateNotJson: return "the Petmate file is not valid JSON";
    case MessageId::petmateUnreadable: return "the Petmate file's first screen cannot be read";
    case MessageId::artRowsCut: {
        // rowList gives the text and the number of rows, and the count decides between "row" and
        // "rows". Number 0 is the last column a name takes: {16, 3, 3} begins "row 3 runs past
        // column 16".
        const auto [rows, count] = rowList(m);
        return (count == 1 ? "row " + rows + " runs" : "rows " + rows + " run") + " past column " + to_string(m.number(0)) +
               ", the last a name takes: what follows is left out";
    }
    case MessageId::artRowsBlank: {
        // Number 0 is not printed here, yet rowList still skips it, so the message must carry some
        // first number before its runs.
        const auto [rows, count] = rowList(m);
        return count == 1 ? "row " + rows + " is blank and becomes an empty name"
                          : "rows " + rows + " are blank and become empty names";
    }
    case MessageId::artRowsEmptyFrom: {
        // Here number 0 is the first column taken, the place from which the rows hold nothing; the
        // runs follow it as in the other two row notices.
        const auto [rows, count] = rowList(m);
        return count == 1 ? "row " + rows + " holds nothing from column " + to_string(m.number(0)) +
                                " and becomes an empty name"
                          : "rows " + rows + " hold nothing from column " + to_string(m.number(0)) +
                                " and become empty names";
    }
    case MessageId::g64Summary:
        return to_string(m.number(0)) + " of " + counted(m.number(1), "sector", "sectors") + " decoded, " +
               to_string(m.number(2)) + " failed";
    case MessageId::g64Damaged: {
        std::string sectors;
        // Numbers 0 and 1 are the error code and the count of sectors, so the track/sector pairs
        // begin at index 2. The pairs 17, 3, 18, 0 become "17/3 18/0". The count is printed as
        // given, not taken from the pairs.
        for (std::size_t i = 2; i + 1 < m.numbers.size(); i += 2)
            sectors += (sectors.empty() ? "" : " ") + to_string(m.numbers[i]) + "/" + to_string(m.numbers[i + 1]);
        const auto description = errorCodeDescription(static_cast<Byte>(m.number(0)));
        // A code without a description still gives a usable line, headed "drive error".
        return std::string(description.value_or("drive error")) + ": " + counted(m.number(1), "sector", "sectors") +
               " (track/sector " + sectors + "), kept as error bytes";
    }
    case MessageId::halfTracksLeftOut:
        return counted(m.number(0), "half-track", "half-tracks") + " with data left out: a D64 has no place for them";
    case MessageId::tracksLeftOut:
        return counted(m.number(0), "track", "tracks") + " beyond 40 with data left out: a D64 has no place for them";
    case MessageId::filesOntoD64:
        return counted(m.number(0), "file", "files") + " of " + to_string(m.number(1)) + " written onto a D64";
    case MessageId::filesOntoD81:
        return counted(m.number(0), "file", "files") + " of " + to_string(m.number(1)) +
               " written onto a D81: they need more room than a D64 has";
    case MessageId::renamedOnDisk: return m.text(0) + " written as " + m.text(1) + ": an earlier file has its name";
    case MessageId::fileNotRead:
        // The reason is the quoted message when there is one, and otherwise the second text; a
        // sender fills one or the other.
        return m.text(0) + ": " + (m.quoted() ? quotedEnglish(m) : m.text(1)) + " (not read)";
    case MessageId::fileNotWritten:
        return m.text(0) + ": " + (m.quoted() ? quotedEnglish(m) : m.text(1)) + " (not written)";
    case MessageId::t64EntryCount:
        return "The header gives " + counted(m.number(0), "file", "files") + ", but the directory holds " +
               to_string(m.number(1)) + "; all of them were read.";
    case MessageId::t64EndAddress: {
        char address[8];
        // The mask keeps the address to four digits, so the text is at most "$FFFF", five
        // characters and the closing zero, which fits the buffer.
        std::snprintf(address, sizeof address, "$%04X", static_cast<unsigned>(m.number(0)) & 0xFFFFu);
        return m.text(0) + ": the end address " + address + " does not fit the data; " +
               counted(m.number(1), "byte was", "bytes were") + " read, up to " +
               (m.number(2) == 1 ? "the end of the archive." : "the next file.");
    }
    case MessageId::t64NamePadding:
        return counted(m.number(0), "name was", "names were") + " padded with spaces instead of 0xA0; the padding was removed.";
    case MessageId::lynxLastBlockSize:
        return m.text(0) + ": the directory gives no size for its last block; all " +
               counted(m.number(0), "block was", "blocks were") + " read.";
    case MessageId::lynxCutShort:
        // The missing bytes come first, then those read, the order in which Lynx::read passes
        // them. A file of 508 bytes with 300 present gives 208 and 300.
        return m.text(0) + ": the archive ends " + counted(m.number(0), "byte", "bytes") + " before this file does; " +
               counted(m.number(1), "byte was", "bytes were") + " read.";
    case MessageId::lynxUnknownType: return m.text(0) + ": " + m.text(1) + " is no file type; the file was read as PRG.";
    case MessageId::lynxRelFile: return "REL files can't be read from a Lynx archive.";
    case MessageId::dataPastArchiveEnd: return "its data lies past the end of the archive.";
    case MessageId::dataOffsetInHeader: return "its data offset points into the archive's header.";
    case MessageId::blocksFree: return to_string(m.number(0)) + " BLOCKS FREE.";
    case MessageId::lastBlockUsed:
        return "last block, " + to_string(m.number(0)) + (m.number(0) == 1 ? " byte used" : " bytes used");
    case MessageId::nextLink: return "next: " + pairText(m, 0);
    case MessageId::nextLinkOffDisk: return "next: " + pairText(m, 0) + " (off the disk)";
    }
    // Reached only when no case matches the id.
    return {};
}

} // namespace ostrel
