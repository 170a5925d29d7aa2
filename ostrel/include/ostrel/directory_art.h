#pragma once

// project
#include "ostrel/message.h"
#include "ostrel/types.h"

// std
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Directory art: a picture drawn with the names of directory entries, one name per row of
/// the picture, up to 16 PETSCII bytes each and no 0xA0 (it ends a name in the listing)
/// unless text spells it out as {$A0}.
/// The readers turn a picture made elsewhere into those rows and throw
/// DiskError::unsupportedFile for anything a name cannot show, naming its row and column
/// (both from 1, the column as the source counts it). `column` is the first of the 16
/// columns taken, from 0.
namespace ostrel::Art {

/// The widest a name is, and so the width of the window a picture is read through.
inline constexpr int nameColumns = 16;
/// A C64 text screen.
inline constexpr int screenColumns = 40;
inline constexpr int screenRows = 25;

/// The name byte that shows a screen code's character; nothing for a reversed character
/// (0x80–0xFF). The shifted space (0x60) gives a plain space, which looks the same.
[[nodiscard]] std::optional<Byte> nameByteOfScreenCode(Byte code);
/// The screen code that shows a printable name byte's character; nothing for the control
/// codes 0x00–0x1F and 0x80–0x9F.
[[nodiscard]] std::optional<Byte> screenCodeOfNameByte(Byte byte);

/// A screen's 1000 screen codes, 40 by 25, or 1002 bytes with a load address first. Every
/// row becomes a name of 16 bytes, spaces kept; rows blank in the window at the bottom are
/// left out. `column` is 0 to 24.
[[nodiscard]] std::vector<Bytes> fromScreenDump(ByteView bytes, int column = 0);

/// PETSCII as the computer prints it (a .seq or plain file): a RETURN ends a row; colour,
/// cursor and character-set codes print nothing; reverse on lasts to reverse off or the
/// row's end. Columns count the printed characters; a row shorter than the window stays short.
[[nodiscard]] std::vector<Bytes> fromPetsciiStream(ByteView bytes, int column = 0);

/// UTF-8 text as the listing shows names (PETSCII::display) in the chosen character set,
/// one row per line; columns count user-perceived characters. "{$XX}" (two hexadecimal
/// digits) is the byte XX itself and counts as one column: the form toText gives the
/// bytes the listing has no character of their own for.
[[nodiscard]] std::vector<Bytes> fromText(std::string_view utf8, bool lowercase, int column = 0);

/// What fromText, reading the same text, leaves out without refusing it, one line each:
/// the rows with characters past the window, which are cut, and the rows with nothing in
/// it, which become empty names ("row 3 is blank and becomes an empty name"). Empty when
/// every row fits.
[[nodiscard]] std::vector<std::string> textNotices(std::string_view utf8, int column = 0);
/// textNotices' identities and numbers.
[[nodiscard]] std::vector<Message> textNoticeMessages(std::string_view utf8, int column = 0);

/// A .petmate file's first screen, read as a screen dump is.
[[nodiscard]] std::vector<Bytes> fromPetmate(std::string_view json, int column = 0);

/// Each row as the listing shows it, each line ending in "\n"; a control code or 0xA0 is
/// written "{$XX}", so that fromText reads every row back.
[[nodiscard]] std::string toText(const std::vector<Bytes>& rows, bool lowercase);

/// A .prg of 1002 bytes that loads at $0400, the C64's screen: row i of the rows in columns
/// 1 to 16 of screen row i, spaces everywhere else. At most 25 rows of at most 16 bytes.
[[nodiscard]] Bytes toScreenDump(const std::vector<Bytes>& rows);

/// The kinds of file art is read from.
enum class Source { screenDump, petsciiStream, text, petmate };
/// The kind a file is, by its extension (without its dot, any case; what counts as one is
/// the host's rule) and size: "petmate" and "txt" by name, then any file of a screen's
/// size is a screen dump, and anything else a PETSCII stream.
[[nodiscard]] Source sourceOf(std::string_view extension, std::size_t size);
/// The rows of a file of that kind; `lowercase` picks the character set text is read in.
[[nodiscard]] std::vector<Bytes> read(Source source, ByteView bytes, bool lowercase, int column = 0);

} // namespace ostrel::Art
