#include "tavrik/platform/engine_texts.h"

// project
#include "ostrel/error_bytes.h"
#include "ostrel/recovery.h"
#include "tavrik/platform/text.h"

// Qt
#include <QCoreApplication>

// std
#include <algorithm>
#include <climits>

namespace tavrik::EngineTexts {

namespace {

/// The catalogue's context for these texts.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(EngineTexts)
};

using ostrel::Message;
using ostrel::MessageId;

QString pairAt(const Message& m, std::size_t first) {
    return QStringLiteral("%1/%2").arg(m.number(first)).arg(m.number(first + 1));
}

QString textAt(const Message& m, std::size_t i) { return fromUtf8(m.text(i)); }

QString quoted(const Message& m) { return m.quoted() ? text(*m.quoted()) : QString(); }

/// A count as tr() takes it to choose a plural form.
int count(std::int64_t n) { return static_cast<int>(std::clamp<std::int64_t>(n, INT_MIN, INT_MAX)); }

/// A sentence made a clause of a longer line: its full stop would stand before what follows.
QString clause(QString sentence) {
    if (sentence.endsWith(QLatin1Char('.'))) sentence.chop(1);
    return sentence;
}

/// A scratched file's state as the engine labels it, in the user's language.
QString stateText(const std::string& label) {
    using State = ostrel::ScratchedFile::State;
    if (label == ostrel::label(State::whole)) return Texts::tr("whole", "a scratched file's state");
    if (label == ostrel::label(State::partlyOverwritten)) return Texts::tr("partly overwritten", "a scratched file's state");
    if (label == ostrel::label(State::lost)) return Texts::tr("lost", "a scratched file's state");
    return fromUtf8(label);
}

QString hexAt(const Message& m, std::size_t i) {
    return QStringLiteral("$%1").arg(QString::number(m.number(i) & 0xFF, 16).toUpper(), 2, QLatin1Char('0'));
}

/// "row 3, column 7: ", before what is wrong there.
QString cellAt(const Message& m) { return Texts::tr("row %1, column %2: ").arg(m.number(0)).arg(m.number(1)); }

/// An art notice's rows, "3", "2 and 5", "1 to 4, 7 and 9", from the runs after its first
/// number; `rows` is how many they are.
QString rowList(const Message& m, std::int64_t& rows) {
    QStringList runs;
    rows = 0;
    for (std::size_t i = 1; i + 1 < m.numbers.size(); i += 2) {
        const std::int64_t first = m.numbers[i];
        const std::int64_t last = m.numbers[i + 1];
        rows += last > first ? last - first + 1 : 1;
        if (last == first) runs << QString::number(first);
        else if (last == first + 1) runs << QStringLiteral("%1, %2").arg(first).arg(last);
        else runs << Texts::tr("%1 to %2", "a run of rows").arg(first).arg(last);
    }
    if (runs.size() < 2) return runs.join(QString());
    const QString last = runs.takeLast();
    return Texts::tr("%1 and %2", "the last of a list of rows").arg(runs.join(QStringLiteral(", ")), last);
}

} // namespace

QString text(const Message& m) {
    const std::int64_t n = m.number(0);
    switch (m.id) {
    case MessageId::unrecognizedImage:
        // The size of any file a user may name: more than a plural form's count holds.
        return n == 1 ? Texts::tr("Not a D64, D71 or D81 image (1 byte).")
                      : Texts::tr("Not a D64, D71 or D81 image (%1 bytes).", nullptr, count(n)).arg(n);
    case MessageId::badTrackSector:
        return Texts::tr("Illegal track or sector (%1) \u2014 the image may be damaged.").arg(pairAt(m, 0));
    case MessageId::chainLoop:
        return Texts::tr("The sector chain loops back on itself at %1 \u2014 the image may be damaged.").arg(pairAt(m, 0));
    case MessageId::diskFull:
        return (n == 1 ? Texts::tr("Disk full: needs 1 block, only %1 free.")
                       : Texts::tr("Disk full: needs %n blocks, only %1 free.", nullptr, count(n)))
            .arg(m.number(1));
    case MessageId::formatMismatch: return Texts::tr("This image must be saved with the .%1 extension.").arg(textAt(m, 0));
    case MessageId::directoryFull: return Texts::tr("The directory is full.");
    case MessageId::staleEntry: return Texts::tr("The directory changed since this file was selected.");
    case MessageId::partitionNotFile: return Texts::tr("%1 is a 1581 partition, not a file.").arg(textAt(m, 0));
    case MessageId::vlirNotFile:
        return Texts::tr("%1 is a GEOS VLIR file and can't be extracted as a plain file.").arg(textAt(m, 0));
    case MessageId::typeNotWritable: return Texts::tr("%1 files can't be written yet.").arg(textAt(m, 0));
    case MessageId::noScratchedFile: return Texts::tr("This slot holds no scratched file.");
    case MessageId::notWhole:
        return Texts::tr("%1 is %2: block %3 is %4.").arg(textAt(m, 0), stateText(m.text(1)), pairAt(m, 0), clause(quoted(m)));
    case MessageId::sideFieldsOffDisk: return Texts::tr("%1: its side fields name no sector of the disk.").arg(textAt(m, 0));
    case MessageId::sideSectorsBreak: return Texts::tr("%1: its side sectors break: %2").arg(textAt(m, 0), quoted(m));
    case MessageId::sideBlockTaken:
        return Texts::tr("%1: block %2 of its side fields is %3.").arg(textAt(m, 0), pairAt(m, 0), clause(quoted(m)));
    case MessageId::unreadFormat:
        if (n == 1) return Texts::tr("A %1 flux image; ostrel cannot read it.").arg(textAt(m, 0));
        if (n == 2) return Texts::tr("A %1 raw track image; ostrel cannot read it.").arg(textAt(m, 0));
        return Texts::tr("A %1 image; ostrel cannot read it.").arg(textAt(m, 0));
    case MessageId::pastSectorEnd:
        return (n == 1 ? Texts::tr("1 byte from offset %1 runs past the end of sector %2, which holds 256.")
                       : Texts::tr("%n bytes from offset %1 run past the end of sector %2, which holds 256.", nullptr,
                                   count(n)))
            .arg(QString::number(m.number(1)), textAt(m, 0));
    case MessageId::notG64Signature: return Texts::tr("Not a G64 disk image: it does not begin with \"GCR-1541\".");
    case MessageId::g64Version: return Texts::tr("This G64 image has version %1; only version 0 can be read.").arg(n);
    case MessageId::g64NoTracks: return Texts::tr("This G64 image lists no tracks.");
    case MessageId::g64CutShort:
        return Texts::tr("This G64 image is cut short: its track tables need %1 bytes, the file has %2.")
            .arg(n)
            .arg(m.number(1));
    case MessageId::t64TooShort:
        return n == 1 ? Texts::tr("Not a T64 tape archive: 1 byte is too few for its header.")
                      : Texts::tr("Not a T64 tape archive: %n bytes are too few for its header.", nullptr, count(n));
    case MessageId::t64Signature: return Texts::tr("Not a T64 tape archive: it does not begin with \"C64\".");
    case MessageId::lynxLoaderCutShort: return Texts::tr("Not a Lynx archive: its BASIC loader is cut short.");
    case MessageId::lynxLoaderDamaged: return Texts::tr("Not a Lynx archive: its BASIC loader is damaged.");
    case MessageId::lynxNoDirectory: return Texts::tr("Not a Lynx archive: it has no Lynx directory.");
    case MessageId::lynxDirectoryDamaged: return Texts::tr("The directory of this Lynx archive is damaged.");
    case MessageId::lynxEntryDamaged:
        return Texts::tr("The directory of this Lynx archive is damaged at entry %1.").arg(n);
    case MessageId::pc64CutShort:
        return Texts::tr("a PC64 file cut short: %1 of the %2 bytes of its header, and no file after it.")
            .arg(n)
            .arg(m.number(1));
    case MessageId::pc64RecordLength:
        return (n == 1 ? Texts::tr("a REL file in a PC64 container (records of 1 byte); a record holds %1 to %2 bytes.")
                       : Texts::tr("a REL file in a PC64 container (records of %n bytes); a record holds %1 to %2 bytes.",
                                   nullptr, count(n)))
            .arg(m.number(1))
            .arg(m.number(2));
    case MessageId::blockUsedBy: return Texts::tr("used by %1").arg(textAt(m, 0));
    case MessageId::blockIsStructure: return Texts::tr("a sector of the disk's header, BAM or directory");
    case MessageId::blockMarkedUsed: return Texts::tr("marked used in the BAM");
    case MessageId::chainBreaks: return Texts::tr("the chain breaks: %1").arg(clause(quoted(m)));
    case MessageId::driveError: {
        // The drive's own words, as its error channel gives them.
        const auto code = static_cast<ostrel::Byte>(n);
        if (const auto description = ostrel::errorCodeDescription(code)) return fromUtf8(std::string(*description));
        return Texts::tr("error code $%1").arg(QString::number(code, 16).toUpper().rightJustified(2, QLatin1Char('0')));
    }
    case MessageId::sectorsNotRead:
        return (m.number(1) == 1 ? Texts::tr("%1 of 1 sector could not be read (the disk holds zeros or damaged bytes in "
                                             "their place)")
                                 : Texts::tr("%1 of %n sectors could not be read (the disk holds zeros or damaged bytes "
                                             "in their place)",
                                             nullptr, count(m.number(1))))
            .arg(n);
    case MessageId::filesNotOnDisk:
        if (n != 1) return Texts::tr("%1 of %n files are not on the disk", nullptr, count(m.number(1))).arg(n);
        return m.number(1) == 1 ? Texts::tr("1 of 1 file is not on the disk")
                                : Texts::tr("1 of %n files is not on the disk", nullptr, count(m.number(1)));
    case MessageId::offDiskTrack:
        return Texts::tr("%1 is off the disk: its tracks are 1 to %2").arg(pairAt(m, 0)).arg(m.number(2));
    case MessageId::offDiskSector:
        return Texts::tr("%1 is off the disk: track %2 has sectors 0 to %3").arg(pairAt(m, 0)).arg(n).arg(m.number(2));
    case MessageId::typeCodeRange: return Texts::tr("A type code is 0 to 15, not %1.").arg(n);
    case MessageId::typeByteZero:
        return Texts::tr("A type byte of 00 marks an empty slot, and the entry would leave the listing; Delete "
                         "scratches a file.");
    case MessageId::blockCountRange: return Texts::tr("A block count is 0 to 65535, not %1.").arg(n);
    case MessageId::startOffDisk: return Texts::tr("The start %1.").arg(quoted(m));
    case MessageId::recordLengthNotRel: return Texts::tr("Only a REL file has a record length.");
    case MessageId::recordLengthRange: return Texts::tr("A record length is 1 to 254 bytes, not %1.").arg(n);
    case MessageId::relTooManyBlocks:
        return Texts::tr("A REL file holds at most %1 blocks of records on this disk; this one needs %2.")
            .arg(n)
            .arg(m.number(1));
    case MessageId::relRecordLength:
        return Texts::tr("A REL file's records are %1 to %2 bytes long, not %3.").arg(n).arg(m.number(1)).arg(m.number(2));
    case MessageId::artStartColumn:
        return Texts::tr("the first column taken must be column 1 or later, not column %1").arg(n);
    case MessageId::artWindowWidth:
        return (m.number(1) == 1
                    ? Texts::tr("16 columns from column %1 do not fit in a screen 1 column wide: the first column taken "
                                "can be 1 to %2")
                    : Texts::tr("16 columns from column %1 do not fit in a screen %n columns wide: the first column "
                                "taken can be 1 to %2",
                                nullptr, count(m.number(1))))
            .arg(n)
            .arg(m.number(2));
    case MessageId::artReversedScreenCode:
        return cellAt(m) + Texts::tr("a reversed character (screen code %1) cannot be shown in a name").arg(hexAt(m, 2));
    case MessageId::artReversedAfterReverseOn:
        return cellAt(m) + Texts::tr("a reversed character (%1 after reverse on) cannot be shown in a name").arg(hexAt(m, 2));
    case MessageId::artNoPetsciiForm: return cellAt(m) + Texts::tr("\"%1\" has no PETSCII form").arg(textAt(m, 0));
    case MessageId::artByteNoScreenCode: return cellAt(m) + Texts::tr("byte %1 has no screen code").arg(hexAt(m, 2));
    case MessageId::artCellNoCode: return cellAt(m) + Texts::tr("the cell has no screen code");
    case MessageId::artCellCodeNotScreenCode:
        return cellAt(m) + Texts::tr("the cell's code %1 is not a screen code").arg(textAt(m, 0));
    case MessageId::artScreenDumpSize:
        return Texts::tr("a screen dump holds 1000 bytes, or 1002 with a load address; this one has %1").arg(n);
    case MessageId::artTooManyRows: return Texts::tr("%1 rows do not fit on a screen of 25").arg(n);
    case MessageId::artRowTooLong: return Texts::tr("row %1 holds %2 bytes; a name holds 16").arg(n).arg(m.number(1));
    case MessageId::petmateNoScreens: return Texts::tr("the Petmate file has no screens (no \"framebufs\")");
    case MessageId::petmateScreenNotObject: return Texts::tr("the Petmate file's first screen is not an object");
    case MessageId::petmateScreenLacks: return Texts::tr("the Petmate file's first screen has no %1").arg(textAt(m, 0));
    case MessageId::petmateScreenUnusable:
        return Texts::tr("the Petmate file's first screen has no usable %1").arg(textAt(m, 0));
    case MessageId::petmateNoCells: return Texts::tr("the Petmate file's first screen has no cells (no \"framebuf\")");
    case MessageId::petmateRowCount:
        return n == 1 ? Texts::tr("the Petmate file's first screen should hold 1 row of cells")
                      : Texts::tr("the Petmate file's first screen should hold %n rows of cells", nullptr, count(n));
    case MessageId::petmateRowCells:
        return (m.number(1) == 1 ? Texts::tr("row %1 of the Petmate file's first screen should hold 1 cell")
                                 : Texts::tr("row %1 of the Petmate file's first screen should hold %n cells", nullptr,
                                             count(m.number(1))))
            .arg(n);
    case MessageId::petmateTooDeep: return Texts::tr("the Petmate file nests deeper than a Petmate file does");
    case MessageId::petmateNotJsonAt: return Texts::tr("the Petmate file is not valid JSON (at byte %1)").arg(n);
    case MessageId::petmateNotJson: return Texts::tr("the Petmate file is not valid JSON");
    case MessageId::petmateUnreadable: return Texts::tr("the Petmate file's first screen cannot be read");
    case MessageId::artRowsCut: {
        std::int64_t rows = 0;
        const QString list = rowList(m, rows);
        return (rows == 1 ? Texts::tr("row %1 runs past column %2, the last a name takes: what follows is left out")
                          : Texts::tr("rows %1 run past column %2, the last a name takes: what follows is left out"))
            .arg(list)
            .arg(n);
    }
    case MessageId::artRowsBlank: {
        std::int64_t rows = 0;
        const QString list = rowList(m, rows);
        return (rows == 1 ? Texts::tr("row %1 is blank and becomes an empty name")
                          : Texts::tr("rows %1 are blank and become empty names"))
            .arg(list);
    }
    case MessageId::artRowsEmptyFrom: {
        std::int64_t rows = 0;
        const QString list = rowList(m, rows);
        return (rows == 1 ? Texts::tr("row %1 holds nothing from column %2 and becomes an empty name")
                          : Texts::tr("rows %1 hold nothing from column %2 and become empty names"))
            .arg(list)
            .arg(n);
    }
    case MessageId::g64Summary:
        return (m.number(1) == 1 ? Texts::tr("%1 of 1 sector decoded, %2 failed")
                                 : Texts::tr("%1 of %n sectors decoded, %2 failed", nullptr, count(m.number(1))))
            .arg(n)
            .arg(m.number(2));
    case MessageId::g64Damaged: {
        QStringList sectors;
        for (std::size_t i = 2; i + 1 < m.numbers.size(); i += 2) sectors << pairAt(m, i);
        // The drive's own words, as its error channel gives them.
        const auto description = ostrel::errorCodeDescription(static_cast<ostrel::Byte>(n));
        const QString error = description ? fromUtf8(std::string(*description)) : Texts::tr("drive error");
        return (m.number(1) == 1 ? Texts::tr("%1: 1 sector (track/sector %2), kept as error bytes")
                                 : Texts::tr("%1: %n sectors (track/sector %2), kept as error bytes", nullptr,
                                             count(m.number(1))))
            .arg(error, sectors.join(QLatin1Char(' ')));
    }
    case MessageId::halfTracksLeftOut:
        return n == 1 ? Texts::tr("1 half-track with data left out: a D64 has no place for them")
                      : Texts::tr("%n half-tracks with data left out: a D64 has no place for them", nullptr, count(n));
    case MessageId::tracksLeftOut:
        return n == 1 ? Texts::tr("1 track beyond 40 with data left out: a D64 has no place for them")
                      : Texts::tr("%n tracks beyond 40 with data left out: a D64 has no place for them", nullptr, count(n));
    case MessageId::filesOntoD64:
        return (n == 1 ? Texts::tr("1 file of %1 written onto a D64")
                       : Texts::tr("%n files of %1 written onto a D64", nullptr, count(n)))
            .arg(m.number(1));
    case MessageId::filesOntoD81:
        return (n == 1 ? Texts::tr("1 file of %1 written onto a D81: they need more room than a D64 has")
                       : Texts::tr("%n files of %1 written onto a D81: they need more room than a D64 has", nullptr,
                                   count(n)))
            .arg(m.number(1));
    case MessageId::renamedOnDisk:
        return Texts::tr("%1 written as %2: an earlier file has its name").arg(textAt(m, 0), textAt(m, 1));
    case MessageId::fileNotRead:
        return Texts::tr("%1: %2 (not read)").arg(textAt(m, 0), m.quoted() ? quoted(m) : textAt(m, 1));
    case MessageId::fileNotWritten:
        return Texts::tr("%1: %2 (not written)").arg(textAt(m, 0), m.quoted() ? quoted(m) : textAt(m, 1));
    case MessageId::t64EntryCount:
        return (n == 1 ? Texts::tr("The header gives 1 file, but the directory holds %1; all of them were read.")
                       : Texts::tr("The header gives %n files, but the directory holds %1; all of them were read.",
                                   nullptr, count(n)))
            .arg(m.number(1));
    case MessageId::t64EndAddress: {
        const QString address =
            QStringLiteral("$%1").arg(QString::number(n & 0xFFFF, 16).toUpper(), 4, QLatin1Char('0'));
        const bool one = m.number(1) == 1;
        const QString text =
            m.number(2) == 1
                ? (one ? Texts::tr("%1: the end address %2 does not fit the data; 1 byte was read, up to the end of the "
                                   "archive.")
                       : Texts::tr("%1: the end address %2 does not fit the data; %n bytes were read, up to the end of "
                                   "the archive.",
                                   nullptr, count(m.number(1))))
                : (one ? Texts::tr("%1: the end address %2 does not fit the data; 1 byte was read, up to the next file.")
                       : Texts::tr("%1: the end address %2 does not fit the data; %n bytes were read, up to the next "
                                   "file.",
                                   nullptr, count(m.number(1))));
        return text.arg(textAt(m, 0), address);
    }
    case MessageId::t64NamePadding:
        return n == 1 ? Texts::tr("1 name was padded with spaces instead of 0xA0; the padding was removed.")
                      : Texts::tr("%n names were padded with spaces instead of 0xA0; the padding was removed.", nullptr,
                                  count(n));
    case MessageId::lynxLastBlockSize:
        return (n == 1 ? Texts::tr("%1: the directory gives no size for its last block; all 1 block was read.")
                       : Texts::tr("%1: the directory gives no size for its last block; all %n blocks were read.",
                                   nullptr, count(n)))
            .arg(textAt(m, 0));
    case MessageId::lynxCutShort: {
        const QString missing = n == 1 ? Texts::tr("1 byte") : Texts::tr("%n bytes", nullptr, count(n));
        const QString read = m.number(1) == 1 ? Texts::tr("1 byte was read")
                                              : Texts::tr("%n bytes were read", nullptr, count(m.number(1)));
        return Texts::tr("%1: the archive ends %2 before this file does; %3.").arg(textAt(m, 0), missing, read);
    }
    case MessageId::lynxUnknownType:
        return Texts::tr("%1: %2 is no file type; the file was read as PRG.").arg(textAt(m, 0), textAt(m, 1));
    case MessageId::lynxRelFile: return Texts::tr("REL files can't be read from a Lynx archive.");
    case MessageId::dataPastArchiveEnd: return Texts::tr("its data lies past the end of the archive.");
    case MessageId::dataOffsetInHeader: return Texts::tr("its data offset points into the archive's header.");
    case MessageId::blocksFree:
        // The drive lists "1 BLOCKS FREE." too: the line is its listing's, in its words.
        return Texts::tr("%n BLOCKS FREE.", nullptr, count(n));
    case MessageId::lastBlockUsed:
        return n == 1 ? Texts::tr("last block, 1 byte used") : Texts::tr("last block, %n bytes used", nullptr, count(n));
    case MessageId::nextLink: return Texts::tr("next: %1").arg(pairAt(m, 0));
    case MessageId::nextLinkOffDisk: return Texts::tr("next: %1 (off the disk)").arg(pairAt(m, 0));
    }
    return fromUtf8(ostrel::englishText(m));
}

QString kindText(const ostrel::FileKinds::Recognition& r) {
    using Kind = ostrel::FileKinds::Kind;
    switch (r.kind) {
    case Kind::unknown: return {};
    case Kind::basic: return Texts::tr("BASIC program");
    case Kind::machineCode: return Texts::tr("Machine code program, started by SYS %1").arg(r.stub ? r.stub->target : 0);
    case Kind::koala: return Texts::tr("Koala Painter picture");
    case Kind::doodle: return Texts::tr("Doodle picture");
    case Kind::artStudio: return Texts::tr("Art Studio picture");
    case Kind::advancedArtStudio: return Texts::tr("Advanced Art Studio picture");
    case Kind::hiresBitmap: return Texts::tr("Hires bitmap picture");
    case Kind::multicolourBitmap: return Texts::tr("Multicolour bitmap picture");
    case Kind::charset: return r.count == 2 ? Texts::tr("Two character sets") : Texts::tr("Character set");
    case Kind::sprites: return r.count == 1 ? Texts::tr("1 sprite") : Texts::tr("%n sprites", nullptr, r.count);
    case Kind::screen: return Texts::tr("PETSCII screen");
    case Kind::text: return Texts::tr("PETSCII text");
    case Kind::sid: {
        const QString title = r.sid ? fromUtf8(r.sid->title) : QString();
        const QString author = r.sid ? fromUtf8(r.sid->author) : QString();
        if (!title.isEmpty() && !author.isEmpty()) return Texts::tr("SID tune \u201C%1\u201D by %2").arg(title, author);
        if (!title.isEmpty()) return Texts::tr("SID tune \u201C%1\u201D").arg(title);
        if (!author.isEmpty()) return Texts::tr("SID tune by %1").arg(author);
        return Texts::tr("SID tune");
    }
    }
    return fromUtf8(ostrel::FileKinds::description(r));
}

QString errorText(const ostrel::DiskError& error) {
    return error.message() ? text(*error.message()) : fromUtf8(error.description());
}

} // namespace tavrik::EngineTexts
