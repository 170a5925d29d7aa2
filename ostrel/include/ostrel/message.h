#pragma once

// std
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ostrel {

/// Which of the engine's texts a message is: the identity a front end translates, while
/// englishText() gives the exact words the command line prints.
enum class MessageId {
    // Errors (DiskError).
    unrecognizedImage,   ///< numbers: the byte count
    badTrackSector,      ///< numbers: track, sector
    chainLoop,           ///< numbers: track, sector
    diskFull,            ///< numbers: blocks needed, blocks free
    formatMismatch,      ///< texts: the extension
    directoryFull,
    staleEntry,
    partitionNotFile,    ///< texts: the quoted name
    vlirNotFile,         ///< texts: the quoted name
    typeNotWritable,     ///< texts: the type ("REL")
    noScratchedFile,
    notWhole,            ///< texts: quoted name, state ("lost"); numbers: track, sector; inner: why
    sideFieldsOffDisk,   ///< texts: the quoted name
    sideSectorsBreak,    ///< texts: the quoted name; inner: the error
    sideBlockTaken,      ///< texts: the quoted name; numbers: track, sector; inner: why
    pastSectorEnd,       ///< numbers: byte count, offset; texts: the sector "17/5"
    unreadFormat,        ///< texts: the format ("P64"); numbers: 1 a flux image, 2 raw tracks, else sectors
    // Why a G64, T64 or Lynx file cannot be converted.
    notG64Signature,
    g64Version,          ///< numbers: the version
    g64NoTracks,
    g64CutShort,         ///< numbers: bytes its tables need, bytes the file has
    t64TooShort,         ///< numbers: the bytes there are
    t64Signature,
    lynxLoaderCutShort,
    lynxLoaderDamaged,
    lynxNoDirectory,
    lynxDirectoryDamaged,
    lynxEntryDamaged,    ///< numbers: the entry, from 1
    // Why a file on this computer is not added (HostFile::refusalMessage).
    pc64CutShort,        ///< numbers: the bytes there are, the bytes of a PC64 header
    pc64RecordLength,    ///< numbers: the record length, the shortest and longest a record can be
    // Why a scratched file's block cannot be given back (ScratchedFile::reason).
    blockUsedBy,         ///< texts: the quoted name of the file that holds it
    blockIsStructure,
    blockMarkedUsed,
    chainBreaks,         ///< inner: the error
    driveError,          ///< numbers: the error byte ("23 READ ERROR (checksum error in data block)")
    // What a converted disk lacks of its source (ConversionReport::lossMessage).
    sectorsNotRead,      ///< numbers: sectors lost, sectors of the source
    filesNotOnDisk,      ///< numbers: files lost, files of the source
    // A pair that is no sector of the disk (offDiskMessage).
    offDiskTrack,        ///< numbers: track, sector, the disk's last track
    offDiskSector,       ///< numbers: track, sector, the track's last sector
    // Why an entry's fields cannot take a change (DiskImage::entryChangeProblemMessage).
    typeCodeRange,       ///< numbers: the code
    typeByteZero,
    blockCountRange,     ///< numbers: the count
    startOffDisk,        ///< inner: why the pair is off the disk
    recordLengthNotRel,
    recordLengthRange,   ///< numbers: the length
    // What a REL file cannot be written with.
    relTooManyBlocks,    ///< numbers: the most blocks of records, the blocks needed
    relRecordLength,     ///< numbers: the shortest record, the longest, the length asked for
    // Why a picture cannot be read as directory art (Art::read and the rest); a row and a
    // column count from 1.
    artStartColumn,      ///< numbers: the column asked for
    artWindowWidth,      ///< numbers: the column, the screen's width, the last column that fits
    artReversedScreenCode, ///< numbers: row, column, the screen code
    artReversedAfterReverseOn, ///< numbers: row, column, the PETSCII byte
    artNoPetsciiForm,    ///< numbers: row, column; texts: the character
    artByteNoScreenCode, ///< numbers: row, column, the byte
    artCellNoCode,       ///< numbers: row, column
    artCellCodeNotScreenCode, ///< numbers: row, column; texts: the code as the file has it
    artScreenDumpSize,   ///< numbers: the bytes there are
    artTooManyRows,      ///< numbers: the rows
    artRowTooLong,       ///< numbers: row, its bytes
    petmateNoScreens,
    petmateScreenNotObject,
    petmateScreenLacks,  ///< texts: the key ("width")
    petmateScreenUnusable, ///< texts: the key
    petmateNoCells,
    petmateRowCount,     ///< numbers: the rows it should hold
    petmateRowCells,     ///< numbers: row, the cells it should hold
    petmateTooDeep,
    petmateNotJsonAt,    ///< numbers: the byte
    petmateNotJson,
    petmateUnreadable,
    // What reading art as text leaves out (Art::textNoticeMessages).
    artRowsCut,          ///< numbers: the last column a name takes, then each run of rows: first, last
    artRowsBlank,        ///< numbers: 0, then each run of rows: first, last
    artRowsEmptyFrom,    ///< numbers: the first column taken, then each run of rows: first, last
    // A converted disk's report (ConversionReport's messages).
    g64Summary,          ///< numbers: sectors decoded, sectors of the source, sectors failed
    g64Damaged,          ///< numbers: the error byte, the sectors, then each sector: track, sector
    halfTracksLeftOut,   ///< numbers: the half-tracks
    tracksLeftOut,       ///< numbers: the tracks beyond 40
    filesOntoD64,        ///< numbers: files written, files of the archive
    filesOntoD81,        ///< numbers: files written, files of the archive
    renamedOnDisk,       ///< texts: the quoted name, the quoted name written
    fileNotRead,         ///< texts: the name, the reason when it has no identity; inner: the reason
    fileNotWritten,      ///< texts: the name, the reason when it has no identity; inner: the reason
    // What reading an archive worked around (ArchiveRepair::note), or why a file was not read.
    t64EntryCount,       ///< numbers: the files the header gives, the entries of the directory
    t64EndAddress,       ///< texts: the quoted name; numbers: the end address, the bytes read, 1 when the last file
    t64NamePadding,      ///< numbers: the names
    lynxLastBlockSize,   ///< texts: the quoted name; numbers: the blocks
    lynxCutShort,        ///< texts: the quoted name; numbers: the bytes missing, the bytes read
    lynxUnknownType,     ///< texts: the quoted name, the quoted type
    lynxRelFile,
    dataPastArchiveEnd,
    dataOffsetInHeader,
    // Listing words.
    blocksFree,          ///< numbers: the count
    lastBlockUsed,       ///< numbers: the bytes in use
    nextLink,            ///< numbers: track, sector
    nextLinkOffDisk,     ///< numbers: track, sector
};

/// Every id, so a front end's table of translations can be checked for a gap.
inline constexpr std::array allMessageIds{
    MessageId::unrecognizedImage, MessageId::badTrackSector, MessageId::chainLoop,      MessageId::diskFull,
    MessageId::formatMismatch,    MessageId::directoryFull,  MessageId::staleEntry,     MessageId::partitionNotFile,
    MessageId::vlirNotFile,       MessageId::typeNotWritable, MessageId::noScratchedFile, MessageId::notWhole,
    MessageId::notG64Signature,   MessageId::g64Version,     MessageId::g64NoTracks,    MessageId::g64CutShort,
    MessageId::t64TooShort,       MessageId::t64Signature,   MessageId::lynxLoaderCutShort,
    MessageId::lynxLoaderDamaged, MessageId::lynxNoDirectory, MessageId::lynxDirectoryDamaged,
    MessageId::lynxEntryDamaged,  MessageId::pc64CutShort,   MessageId::pc64RecordLength,
    MessageId::sideFieldsOffDisk, MessageId::sideSectorsBreak, MessageId::sideBlockTaken, MessageId::pastSectorEnd,
    MessageId::unreadFormat,
    MessageId::blockUsedBy,       MessageId::blockIsStructure, MessageId::blockMarkedUsed, MessageId::chainBreaks,
    MessageId::driveError,
    MessageId::sectorsNotRead,    MessageId::filesNotOnDisk,
    MessageId::offDiskTrack,      MessageId::offDiskSector,
    MessageId::typeCodeRange,     MessageId::typeByteZero,   MessageId::blockCountRange, MessageId::startOffDisk,
    MessageId::recordLengthNotRel, MessageId::recordLengthRange,
    MessageId::relTooManyBlocks,  MessageId::relRecordLength,
    MessageId::artStartColumn,    MessageId::artWindowWidth, MessageId::artReversedScreenCode,
    MessageId::artReversedAfterReverseOn, MessageId::artNoPetsciiForm, MessageId::artByteNoScreenCode,
    MessageId::artCellNoCode,     MessageId::artCellCodeNotScreenCode, MessageId::artScreenDumpSize,
    MessageId::artTooManyRows,    MessageId::artRowTooLong,  MessageId::petmateNoScreens,
    MessageId::petmateScreenNotObject, MessageId::petmateScreenLacks, MessageId::petmateScreenUnusable,
    MessageId::petmateNoCells,    MessageId::petmateRowCount, MessageId::petmateRowCells, MessageId::petmateTooDeep,
    MessageId::petmateNotJsonAt,  MessageId::petmateNotJson, MessageId::petmateUnreadable,
    MessageId::artRowsCut,        MessageId::artRowsBlank,   MessageId::artRowsEmptyFrom,
    MessageId::g64Summary,        MessageId::g64Damaged,     MessageId::halfTracksLeftOut, MessageId::tracksLeftOut,
    MessageId::filesOntoD64,      MessageId::filesOntoD81,   MessageId::renamedOnDisk,  MessageId::fileNotRead,
    MessageId::fileNotWritten,    MessageId::t64EntryCount,  MessageId::t64EndAddress,  MessageId::t64NamePadding,
    MessageId::lynxLastBlockSize, MessageId::lynxCutShort,   MessageId::lynxUnknownType, MessageId::lynxRelFile,
    MessageId::dataPastArchiveEnd, MessageId::dataOffsetInHeader,
    MessageId::blocksFree,        MessageId::lastBlockUsed,  MessageId::nextLink,       MessageId::nextLinkOffDisk,
};

/// One of the engine's texts as an identity and its arguments, in the order the id's
/// comment gives. A missing argument reads as 0 or empty, never out of bounds.
struct Message {
    MessageId id = MessageId::directoryFull;
    std::vector<std::int64_t> numbers;
    std::vector<std::string> texts;
    /// A message this one quotes, such as the error a chain broke with.
    std::vector<Message> inner;

    [[nodiscard]] std::int64_t number(std::size_t i) const { return i < numbers.size() ? numbers[i] : 0; }
    [[nodiscard]] std::string text(std::size_t i) const { return i < texts.size() ? texts[i] : std::string(); }
    [[nodiscard]] const Message* quoted() const { return inner.empty() ? nullptr : &inner.front(); }

    bool operator==(const Message&) const = default;
};

/// The English text, as the command line prints it.
[[nodiscard]] std::string englishText(const Message& message);

} // namespace ostrel
