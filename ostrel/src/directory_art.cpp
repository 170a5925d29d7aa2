// Directory art: pictures made elsewhere read as the names of directory entries, and back.

#include "ostrel/directory_art.h"

// project
#include "ostrel/disk_error.h"
#include "ostrel/message.h"
#include "ostrel/petscii.h"

// std
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// other
#include <nlohmann/json.hpp>

namespace ostrel::Art {

namespace {

// Screen dumps and streams give this byte for every blank, whether it came as a shifted space or a
// plain one.
constexpr Byte space = 0x20;
constexpr Byte shiftedSpace = 0xA0;
constexpr Byte screenShiftedSpace = 0x60;
constexpr Byte returnKey = 0x0D;
constexpr Byte shiftedReturn = 0x8D;
constexpr std::size_t screenBytes = static_cast<std::size_t>(screenColumns) * screenRows;
constexpr std::size_t loadAddressBytes = 2;
/// A real .petmate file nests five deep; anything far deeper is refused before parsing.
constexpr int deepestJson = 64;

// Since this never returns, callers may use an optional right after testing it, and a function
// with a result may end in a refusal.
[[noreturn]] void refuse(MessageId why, std::vector<std::int64_t> numbers = {}, std::vector<std::string> texts = {}) {
    throw DiskError::unsupportedFile(Message{why, std::move(numbers), std::move(texts), {}});
}

// Two digits, enough for one byte: 0xA0 gives "$A0". toText() puts it in braces, the form
// textLines() reads back.
std::string hex(int value) {
    static constexpr char digits[] = "0123456789ABCDEF";
    return {'$', digits[(value >> 4) & 0xF], digits[value & 0xF]};
}

/// Columns are shown from 1, as a user counts them.
std::int64_t shownColumn(int column) { return static_cast<std::int64_t>(column) + 1; }

// A negative column has to be stopped here, because the readers go on to use it as an index or
// convert it to an unsigned size. Column -1 is shown as 0.
void requireStart(int column) {
    if (column < 0) refuse(MessageId::artStartColumn, {shownColumn(column)});
}

// The whole window must fit into the row. If it is 16 columns wide on a 40-column screen, the last
// start allowed is 24, shown to the user as 25. For a screen narrower than the window every start
// is refused, and the limit shown is held at 0 instead of going negative.
void requireWindow(int column, int width) {
    requireStart(column);
    if (column > width - nameColumns)
        refuse(MessageId::artWindowWidth, {shownColumn(column), std::max(width, 0), std::max(width - nameColumns + 1, 0)});
}

[[noreturn]] void reversedCode(int row, int column, int code) {
    refuse(MessageId::artReversedScreenCode, {row, column, code});
}

/// The rows of a screen read through the window, blank rows at the bottom left out.
/// `code(row, column)` gives a screen code, both counted from 0.
template <typename Code>
std::vector<Bytes> screenRowsOf(int rows, int column, Code code) {
    // The caller must have checked the window with requireWindow(), as every row is read at its
    // full width without a further test.
    std::vector<Bytes> names;
    for (int row = 0; row < rows; ++row) {
        Bytes name;
        name.reserve(nameColumns);
        for (int c = column; c < column + nameColumns; ++c) {
            // `code` has to return 0 to 255. The cast to Byte would fold a larger value into that
            // range and turn it into some other character.
            const int screenCode = code(row, c);
            const auto byte = nameByteOfScreenCode(static_cast<Byte>(screenCode));
            if (!byte) reversedCode(row + 1, c + 1, screenCode);
            name.push_back(*byte);
        }
        names.push_back(std::move(name));
    }
    // Only the bottom is trimmed; blank rows at the top or between others stay, so the picture
    // keeps its spacing. Screen codes 0x20 and 0x60 have both become a plain space by now. A
    // wholly blank screen gives no rows.
    while (!names.empty() && std::all_of(names.back().begin(), names.back().end(), [](Byte b) { return b == space; }))
        names.pop_back();
    return names;
}

// What is left, 0x00 to 0x1F and 0x80 to 0x9F, are control codes that take up no column.
bool printable(Byte b) { return (b >= 0x20 && b <= 0x7F) || b >= 0xA0; }

/// How deep arrays and objects nest, strings skipped; stops counting past `limit`.
int nesting(std::string_view json, int limit) {
    // A plain scan that needs no valid JSON: "[[{}]]" gives 3, and the result is at most limit +
    // 1. A stray closing bracket only lowers the depth, and the parser later stops at that bracket
    // anyway.
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : json) {
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '[' || c == '{') deepest = std::max(deepest, ++depth);
        else if (c == ']' || c == '}') --depth;
        if (deepest > limit) break;
    }
    return deepest;
}

// The reference returned points into `object`, so the document must outlive it. find() is used
// because operator[] on a const object has undefined behaviour for a key that is not there.
const nlohmann::json& member(const nlohmann::json& object, const char* key, const Message& missing) {
    if (!object.is_object()) throw DiskError::unsupportedFile(missing);
    const auto it = object.find(key);
    if (it == object.end()) throw DiskError::unsupportedFile(missing);
    return *it;
}

int dimension(const nlohmann::json& screen, const char* key) {
    const auto& value = member(screen, key, Message{MessageId::petmateScreenLacks, {}, {key}, {}});
    // The parser stores whole numbers from 0 up as unsigned, so this test turns away negative
    // numbers, fractions and strings alike. The value is compared at 64 bits before the cast, so a
    // huge one cannot wrap into a plausible int.
    if (!value.is_number_unsigned() || value.get<std::uint64_t>() == 0 || value.get<std::uint64_t>() > 100000)
        refuse(MessageId::petmateScreenUnusable, {}, {key});
    return static_cast<int>(value.get<std::uint64_t>());
}

// Only the first screen is read. Its stated width and height are checked against the actual cells
// before any cell is looked up, because the lookups further down are unchecked.
std::vector<Bytes> petmateRows(const nlohmann::json& document, int column) {
    const auto& screens = member(document, "framebufs", Message{MessageId::petmateNoScreens, {}, {}, {}});
    if (!screens.is_array() || screens.empty()) refuse(MessageId::petmateNoScreens);
    const auto& screen = screens.front();
    if (!screen.is_object()) refuse(MessageId::petmateScreenNotObject);
    const int width = dimension(screen, "width");
    const int height = dimension(screen, "height");
    const auto& cells = member(screen, "framebuf", Message{MessageId::petmateNoCells, {}, {}, {}});
    // Every row must have exactly the stated size; one short row would let the lookup run past its
    // end.
    if (!cells.is_array() || cells.size() != static_cast<std::size_t>(height)) refuse(MessageId::petmateRowCount, {height});
    for (std::size_t row = 0; row < cells.size(); ++row)
        if (!cells[row].is_array() || cells[row].size() != static_cast<std::size_t>(width))
            refuse(MessageId::petmateRowCells, {static_cast<std::int64_t>(row) + 1, width});
    requireWindow(column, width);
    return screenRowsOf(height, column, [&](int row, int c) {
        const auto& cell = cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(c)];
        // Stays null both for a cell that is no object and for one without a code, so the two
        // share one refusal.
        const nlohmann::json* code = nullptr;
        if (cell.is_object()) {
            const auto it = cell.find("code");
            if (it != cell.end()) code = &*it;
        }
        if (code == nullptr || !code->is_number_integer()) refuse(MessageId::artCellNoCode, {row + 1, c + 1});
        // Whole numbers that are no screen code end here: -3 is an integer but not unsigned, and
        // 300 is above 0xFF. A fraction such as 1.5 was already refused as no code. dump() quotes
        // the value as the file has it.
        if (!code->is_number_unsigned() || code->get<std::uint64_t>() > 0xFF)
            refuse(MessageId::artCellCodeNotScreenCode, {row + 1, c + 1}, {code->dump()});
        return static_cast<int>(code->get<std::uint64_t>());
    });
}

/// One column of a text picture: a user-perceived character, or a byte written as {$XX}.
struct TextCharacter {
    // For an escape all five characters as written, although they fill a single column.
    std::string text;
    // Set only for an escape, whose byte goes into the name as it is, without passing through the
    // PETSCII encoder.
    std::optional<Byte> escaped;
};

// The size is in bytes, so any character beyond ASCII is no digit.
std::optional<int> hexDigit(const std::string& character) {
    if (character.size() != 1) return std::nullopt;
    const char c = character[0];
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return std::nullopt;
}

/// The lines of UTF-8 text, each as its columns. "{" has no PETSCII form, so "{$XX}"
/// cannot stand for anything else.
std::vector<std::vector<TextCharacter>> textLines(std::string_view utf8) {
    // Left in, the mark would be read as part of the first line's text.
    static constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
    if (utf8.starts_with(byteOrderMark)) utf8.remove_prefix(byteOrderMark.size());
    std::vector<std::vector<TextCharacter>> lines;
    while (!utf8.empty()) {
        const auto end = utf8.find('\n');
        // Without a further newline `end` is npos and the rest is the last line. A newline at the
        // very end adds no empty line: "a\n" is one line, "a\n\n" two.
        std::string_view line = utf8.substr(0, end);
        utf8 = end == std::string_view::npos ? std::string_view{} : utf8.substr(end + 1);
        // Lines that end in CR LF would otherwise carry the CR as one more column.
        if (line.ends_with('\r')) line.remove_suffix(1);
        const std::vector<std::string> characters = PETSCII::characters(line);
        std::vector<TextCharacter> columns;
        for (std::size_t i = 0; i < characters.size(); ++i) {
            // All five characters must lie within the line. Anything that only resembles an
            // escape, such as "{$G1}", falls through, and each of its characters becomes a column
            // of its own.
            if (characters[i] == "{" && i + 4 < characters.size() && characters[i + 1] == "$" &&
                characters[i + 4] == "}") {
                const auto high = hexDigit(characters[i + 2]);
                const auto low = hexDigit(characters[i + 3]);
                if (high && low) {
                    std::string text;
                    for (std::size_t j = i; j <= i + 4; ++j) text += characters[j];
                    columns.push_back({std::move(text), static_cast<Byte>(*high * 16 + *low)});
                    // Together with the loop's own step this passes all five characters.
                    i += 4;
                    continue;
                }
            }
            columns.push_back({characters[i], std::nullopt});
        }
        lines.push_back(std::move(columns));
    }
    return lines;
}

} // namespace

// Each block of 32 codes moves by a fixed distance: 0x01 becomes 0x41, 0x41 becomes 0xC1 and 0x61
// becomes 0xA1.
std::optional<Byte> nameByteOfScreenCode(Byte code) {
    if (code <= 0x1F) return static_cast<Byte>(code + 0x40);
    if (code <= 0x3F) return code;
    if (code <= 0x5F) return static_cast<Byte>(code + 0x80);
    // 0xA0 would end the name; a plain space looks the same.
    if (code == screenShiftedSpace) return space;
    if (code <= 0x7F) return static_cast<Byte>(code + 0x40);
    // From 0x80 on the codes are the reversed characters, which a name byte cannot express;
    // screenRowsOf() refuses them.
    return std::nullopt;
}

// Several bytes share a screen code, so going there and back may change the byte: 0x61 and 0xC1
// both give 0x41, which reads back as 0xC1. Control codes have no screen code.
std::optional<Byte> screenCodeOfNameByte(Byte byte) {
    if (byte <= 0x1F) return std::nullopt;
    if (byte <= 0x3F) return byte;
    if (byte <= 0x5F) return static_cast<Byte>(byte - 0x40);
    if (byte <= 0x7F) return static_cast<Byte>(byte - 0x20);
    if (byte <= 0x9F) return std::nullopt;
    if (byte <= 0xBF) return static_cast<Byte>(byte - 0x40);
    if (byte <= 0xDF) return static_cast<Byte>(byte - 0x80);
    if (byte <= 0xFE) return static_cast<Byte>(byte - 0x80);
    // 0xFF looks the same as 0x7E and 0xDE and shares their code; subtracting 0x80 as in the row
    // above would give 0x7F instead.
    return Byte{0x5E};
}

std::vector<Bytes> fromScreenDump(ByteView bytes, int column) {
    if (bytes.size() != screenBytes && bytes.size() != screenBytes + loadAddressBytes)
        refuse(MessageId::artScreenDumpSize, {static_cast<std::int64_t>(bytes.size())});
    requireWindow(column, screenColumns);
    // Counting from the end drops the two bytes of load address when they are there and keeps
    // everything when they are not.
    const ByteView screen = bytes.last(screenBytes);
    return screenRowsOf(screenRows, column, [&](int row, int c) {
        // Rows lie one after another without gaps, so a column past the width would silently read
        // from the next row; requireWindow() rules that out.
        return static_cast<int>(screen[static_cast<std::size_t>(row * screenColumns + c)]);
    });
}

std::vector<Bytes> fromPetsciiStream(ByteView bytes, int column) {
    requireStart(column);
    std::vector<Bytes> rows;
    Bytes row;
    // Characters printed in this row so far, those outside the window included. A row ends only at
    // a return, however long it is.
    int printed = 0;
    bool reversed = false;
    const auto endRow = [&] {
        rows.push_back(std::move(row));
        row.clear();
        printed = 0;
        // A return also switches reverse off, as it does on the C64 screen.
        reversed = false;
    };
    for (const Byte b : bytes) {
        if (b == returnKey || b == shiftedReturn) {
            endRow();
        } else if (b == PETSCII::reverseOn) {
            reversed = true;
        } else if (b == PETSCII::reverseOff) {
            reversed = false;
        } else if (printable(b)) {
            // Counted before the tests, so it is the character's column from 1. With column 2 the
            // first two characters are passed over and the third is the first one kept.
            ++printed;
            // This comes before the test for reverse, so reversed characters outside the window do
            // no harm to the picture and are not refused.
            if (printed <= column || printed - column > nameColumns) continue;
            if (reversed)
                refuse(MessageId::artReversedAfterReverseOn, {static_cast<std::int64_t>(rows.size()) + 1, printed, b});
            // 0xA0 would end the name; a plain space looks the same.
            row.push_back(b == shiftedSpace ? space : b);
        }
        // Colour, cursor, clear, delete and character-set codes, and the rest of the control
        // codes, print nothing.
    }
    // A last row without a return still counts, while a stream that ends in a return gets no extra
    // row. The test is on `printed`, not on `row`, so text lying wholly left of the window gives
    // an empty row, just as it does earlier in the stream.
    if (printed > 0) endRow();
    return rows;
}

// Every line gives one row, an empty one if the line ends before the window, so row numbers match
// line numbers. Lines longer than the window are cut without a refusal; textNoticeMessages() tells
// of them.
std::vector<Bytes> fromText(std::string_view utf8, bool lowercase, int column) {
    requireStart(column);
    std::vector<Bytes> rows;
    for (const std::vector<TextCharacter>& line : textLines(utf8)) {
        Bytes row;
        const auto first = static_cast<std::size_t>(column);
        for (std::size_t i = first; i < line.size() && i < first + nameColumns; ++i) {
            const TextCharacter& character = line[i];
            const Byte b = character.escaped ? *character.escaped : PETSCII::encodeCharacter(character.text, lowercase);
            // A question mark for any other text means the encoder found no form for the
            // character. An escape is exempt, so {$3F} is accepted.
            if (!character.escaped && b == '?' && character.text != "?")
                refuse(MessageId::artNoPetsciiForm,
                       {static_cast<std::int64_t>(rows.size()) + 1, static_cast<std::int64_t>(i) + 1}, {character.text});
            row.push_back(b);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

namespace {

/// The rows, counted from 1 and in order, as runs of neighbours: each run's first and last.
std::vector<std::int64_t> rowRuns(const std::vector<int>& rows) {
    // The rows 2, 3, 4 and 7 give 2, 4, 7, 7; a run of one repeats its number. Rows out of order
    // would break the runs apart.
    std::vector<std::int64_t> runs;
    for (std::size_t i = 0; i < rows.size();) {
        std::size_t j = i;
        while (j + 1 < rows.size() && rows[j + 1] == rows[j] + 1) ++j;
        runs.push_back(rows[i]);
        runs.push_back(rows[j]);
        i = j + 1;
    }
    return runs;
}

} // namespace

std::vector<std::string> textNotices(std::string_view utf8, int column) {
    std::vector<std::string> notices;
    for (const Message& notice : textNoticeMessages(utf8, column)) notices.push_back(englishText(notice));
    return notices;
}

std::vector<Message> textNoticeMessages(std::string_view utf8, int column) {
    // fromText() refuses a negative column itself, so there is nothing to notice.
    if (column < 0) return {};
    const auto first = static_cast<std::size_t>(column);
    std::vector<int> cut;
    std::vector<int> empty;
    const std::vector<std::vector<TextCharacter>> lines = textLines(utf8);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The lines come from the same textLines() that fromText() uses, so numbers and widths
        // agree with it. A line that exactly fills the window is not cut.
        if (lines[i].size() > first + nameColumns) cut.push_back(static_cast<int>(i) + 1);
        if (lines[i].size() <= first) empty.push_back(static_cast<int>(i) + 1);
    }
    // Puts the shown column first and the pairs from rowRuns() after it.
    const auto notice = [](MessageId id, std::int64_t shown, const std::vector<int>& rows) {
        std::vector<std::int64_t> numbers{shown};
        const std::vector<std::int64_t> runs = rowRuns(rows);
        numbers.insert(numbers.end(), runs.begin(), runs.end());
        return Message{id, std::move(numbers), {}, {}};
    };
    std::vector<Message> notices;
    if (!cut.empty()) notices.push_back(notice(MessageId::artRowsCut, shownColumn(column + nameColumns - 1), cut));
    // At column 0 an empty row means a line with nothing in it, which gets its own message. The 0
    // passed there only keeps the runs starting at the second number, as in the other notices.
    if (!empty.empty())
        notices.push_back(column == 0 ? notice(MessageId::artRowsBlank, 0, empty)
                                      : notice(MessageId::artRowsEmptyFrom, shownColumn(column), empty));
    return notices;
}

std::vector<Bytes> fromPetmate(std::string_view json, int column) {
    if (nesting(json, deepestJson) > deepestJson) refuse(MessageId::petmateTooDeep);
    nlohmann::json document;
    // parse_error derives from the library's general exception, so it has to be caught first, or
    // the position of the error would be lost.
    try {
        document = nlohmann::json::parse(json.begin(), json.end());
    } catch (const nlohmann::json::parse_error& e) {
        refuse(MessageId::petmateNotJsonAt, {static_cast<std::int64_t>(e.byte)});
    } catch (const nlohmann::json::exception&) {
        refuse(MessageId::petmateNotJson);
    }
    // Only the library's own exceptions are turned into a refusal here; the refusals petmateRows()
    // throws are DiskErrors and pass through with their exact reason.
    try {
        return petmateRows(document, column);
    } catch (const nlohmann::json::exception&) {
        refuse(MessageId::petmateUnreadable);
    }
}

// Every row ends in a newline, the last one too, and an empty row becomes an empty line, so
// textLines() finds as many lines as there were rows.
std::string toText(const std::vector<Bytes>& rows, bool lowercase) {
    std::string text;
    for (const Bytes& row : rows) {
        for (const Byte b : row) {
            // The listing's dot and no-break space stand for many bytes or none; the
            // picture needs the byte itself back.
            if (PETSCII::isPrintable(b) && b != shiftedSpace)
                PETSCII::appendUtf8(text, PETSCII::character(b, lowercase));
            else
                text += "{" + hex(b) + "}";
        }
        text += '\n';
    }
    return text;
}

Bytes toScreenDump(const std::vector<Bytes>& rows) {
    if (rows.size() > static_cast<std::size_t>(screenRows))
        refuse(MessageId::artTooManyRows, {static_cast<std::int64_t>(rows.size())});
    // Filled with spaces first, so short rows and the rows below the picture come out blank; 0x20
    // is a space as a screen code too.
    Bytes dump(loadAddressBytes + screenBytes, space);
    // The load address 0x0400, low byte first.
    dump[0] = 0x00;
    dump[1] = 0x04;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const Bytes& name = rows[row];
        if (name.size() > static_cast<std::size_t>(nameColumns))
            refuse(MessageId::artRowTooLong, {static_cast<std::int64_t>(row) + 1, static_cast<std::int64_t>(name.size())});
        for (std::size_t c = 0; c < name.size(); ++c) {
            const auto code = screenCodeOfNameByte(name[c]);
            if (!code)
                refuse(MessageId::artByteNoScreenCode,
                       {static_cast<std::int64_t>(row) + 1, static_cast<std::int64_t>(c) + 1, name[c]});
            // Names start at the left edge, so column 0 reads them back. With 40 columns, the
            // third character of the second row lands at 2 + 40 + 2 = 44.
            dump[loadAddressBytes + row * screenColumns + c] = *code;
        }
    }
    return dump;
}

// The extension goes before the size: a .txt of 1000 bytes is still text, and a .seq of that size
// still a stream. Whatever nothing else claims is read as a stream.
Source sourceOf(std::string_view extension, std::size_t size) {
    std::string lowered(extension);
    // Folds ASCII letters only, independent of the locale.
    for (char& c : lowered) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    if (lowered == "petmate") return Source::petmate;
    if (lowered == "txt") return Source::text;
    if (lowered != "seq" && (size == 1000 || size == 1002)) return Source::screenDump;
    return Source::petsciiStream;
}

std::vector<Bytes> read(Source source, ByteView bytes, bool lowercase, int column) {
    // A view of the caller's bytes, not a copy; looking at them as char is allowed for any object.
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    switch (source) {
    case Source::screenDump: return fromScreenDump(bytes, column);
    case Source::petsciiStream: return fromPetsciiStream(bytes, column);
    case Source::text: return fromText(text, lowercase, column);
    case Source::petmate: return fromPetmate(text, column);
    }
    return {};
}

} // namespace ostrel::Art
