// view: files shown as what they hold, text printed and pictures written as PNGs.

// project
#include "cli/cli_test_support.h"

// libpng
#include <png.h>

// other
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace cli_test {
namespace {

using test_support::ascii;

/// A Koala Painter file: the first pixel pair %11 takes colour RAM's first nibble (yellow),
/// the second %01 the screen's high nibble (red); the background is blue.
ostrel::Bytes koala() {
    // 2 bytes of load address, 8000 of bitmap, 1000 of screen, 1000 of colour RAM and 1 of
    // background make 10003. The indexes below add 2 to skip the load address.
    ostrel::Bytes file(10003, 0);
    file[0] = 0x00;
    // Low byte first, so 0x00 0x60 is the load address $6000.
    file[1] = 0x60;
    // Read as pairs this is %11, %01, %00, %00, and a pair covers two pixels: 0 and 1 are yellow,
    // 2 and 3 red, 4 to 7 show the background.
    file[2] = 0b11010000;
    file[2 + 8000] = 0x25;
    file[2 + 9000] = 0x07;
    file[2 + 10000] = 0x06;
    return file;
}

ostrel::Bytes sidTune() {
    // 0x76 is the length of a version 1 header, and the same value is stored at 0x07 as the place
    // where the data starts.
    ostrel::Bytes file(0x76, 0);
    const std::string magic = "PSID";
    std::copy(magic.begin(), magic.end(), file.begin());
    // Header words are stored high byte first. Setting 0x05 therefore gives version 1, and 0x10 at
    // 0x08 gives $1000.
    file[0x05] = 1;
    file[0x07] = 0x76;
    file[0x08] = 0x10;  // loads at $1000
    file[0x0A] = 0x10;
    file[0x0F] = 1;
    file[0x11] = 1;
    const std::string title = "Tune";
    std::copy(title.begin(), title.end(), file.begin() + 0x16);
    // LDA #$00 and RTS, the two instructions that the view test expects to see disassembled at
    // $1000.
    file.insert(file.end(), {0xA9, 0x00, 0x60});
    return file;
}

// One image with a file of each kind that view recognises. It owns its temporary folder, so the
// image lasts as long as the Disk object. The order in which the files are added is the order that
// the info test relies on.
struct Disk {
    TempDir dir;
    std::string path;
    Disk() {
        ostrel::DiskImage image = test_support::blankImage(test_support::layouts()[0]);
        (void)image.addFile(ascii("KOALA"), ostrel::CBMFileType::prg, koala());
        (void)image.addFile(ascii("TUNE"), ostrel::CBMFileType::seq, sidTune());
        // 0x93 is the PETSCII code that clears the screen. The text view must leave it out and
        // turn the carriage return into a line break.
        const std::string text = "\x93HELLO\rTHERE";
        (void)image.addFile(ascii("NOTE"), ostrel::CBMFileType::seq, ostrel::Bytes(text.begin(), text.end()));
        (void)image.addFile(ascii("GAME"), ostrel::CBMFileType::prg,
                            {0x01, 0x08, 0x0B, 0x08, 0x0A, 0x00, 0x9E, '2', '0', '6', '1', 0x00, 0x00, 0x00, 0xEE,
                             0x20, 0xD0, 0x60});
        // A load address of $2000 and four sprites of 64 bytes each, empty except for the top left
        // pixel of the first.
        ostrel::Bytes sprites(2 + 4 * 64, 0);
        sprites[1] = 0x20;
        sprites[2] = 0x80;
        (void)image.addFile(ascii("SPRITES"), ostrel::CBMFileType::prg, sprites);
        path = saveImage(dir, "disk.d64", image);
    }
};

/// The PNG's size and its pixels as RGB, or nothing when it does not decode.
struct Decoded {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
    // Pixels lie row by row with three bytes each, so on a picture 320 wide (2, 1) starts at 3 ×
    // (320 + 2) = 966. The position must lie inside the picture; nothing checks it.
    [[nodiscard]] ostrel::Palette::Rgb at(int x, int y) const {
        const std::size_t i = 3 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x));
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};

std::optional<Decoded> decodePng(const fs::path& path) {
    // libpng's simplified interface needs the structure zeroed and its version set before the
    // first call.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
    // Chosen between the two calls: reading the header fills in the file's own format, and
    // replacing it makes libpng convert to 8-bit RGB. PNG_IMAGE_SIZE depends on this value, so the
    // buffer is sized afterwards.
    image.format = PNG_FORMAT_RGB;
    Decoded decoded;
    decoded.width = static_cast<int>(image.width);
    decoded.height = static_cast<int>(image.height);
    decoded.rgb.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means rows without padding, which is what the index in at() assumes.
    if (!png_image_finish_read(&image, nullptr, decoded.rgb.data(), 0, nullptr)) return std::nullopt;
    return decoded;
}

TEST(ViewTest, TextKindsPrintAsTheyAreRecognised) {
    const Disk disk;
    // In GAME the 12 bytes from $0801 are the BASIC line, shown as data, and code starts at $080D,
    // which is the 2061 of its SYS. TUNE is a SEQ, so a forced disassembly counts from 0000 and
    // reads the "PS" of its magic as BVC: 2 + $53 = $0055.
    const struct {
        std::vector<std::string> args;
        std::string output;
    } cases[] = {
        {{"NOTE"}, "HELLO\nTHERE\n"},
        {{"NOTE", "--as", "auto"}, "HELLO\nTHERE\n"},
        {{"GAME"},
         "; Load address $0801, end $0811\n; BASIC: 10 SYS2061\n0801            .byte $0B,$08,$0A,$00,$9E,$32,$30,$36\n"
         "0809            .byte $31,$00,$00,$00\n080D  EE 20 D0  INC $D020\n0810  60        RTS\n"},
        {{"TUNE", "--as", "disasm"}, "0000  50 53     BVC $0055\n"},
        {{"KOALA", "--as", "text"}, ""},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"view", disk.path};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(c.args.front() + " " + c.args.back());
        const RunResult result = ostrel(args);
        EXPECT_EQ(result.status, 0) << result.err;
        // Only the start is compared, so the empty text for KOALA asks just that forcing a picture
        // to text succeeds.
        EXPECT_EQ(result.out.substr(0, c.output.size()), c.output);
    }
    const RunResult tune = ostrel({"view", disk.path, "TUNE"});
    // 35 characters are exactly the first two lines, 23 and 12 with their newlines.
    EXPECT_EQ(tune.out.substr(0, 35), "Format: PSID version 1\nTitle: Tune\n");
    EXPECT_NE(tune.out.find("\n1000  A9 00     LDA #$00\n1002  60        RTS\n"), std::string::npos) << tune.out;
}

TEST(ViewTest, PicturesAreWrittenAsPngsInThePalette) {
    const Disk disk;
    const fs::path png = disk.dir / "koala.png";
    const RunResult written = ostrel({"view", disk.path, "KOALA", "-o", png.string()});
    ASSERT_EQ(written.status, 0) << written.err;
    EXPECT_EQ(written.out, "");
    const std::optional<Decoded> picture = decodePng(png);
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->width, 320);
    EXPECT_EQ(picture->height, 200);
    // The x positions go up in twos because each colour pair is two pixels wide.
    EXPECT_EQ(picture->at(0, 0), ostrel::Palette::rgb(ostrel::Palette::yellow));
    EXPECT_EQ(picture->at(2, 0), ostrel::Palette::rgb(ostrel::Palette::red));
    EXPECT_EQ(picture->at(4, 0), ostrel::Palette::rgb(ostrel::Palette::blue));

    // Never over a file unless told.
    const RunResult again = ostrel({"view", disk.path, "KOALA", "-o", png.string()});
    EXPECT_EQ(again.status, 1);
    EXPECT_NE(again.err.find("already exists"), std::string::npos) << again.err;
    const RunResult asCharset = ostrel({"view", disk.path, "KOALA", "--as", "charset", "-o", png.string(), "--force"});
    EXPECT_EQ(asCharset.status, 0) << asCharset.err;
    // 32 × 9 + 1 = 289, unlike the 320 of the picture written before, so the width also shows that
    // --force really replaced the file.
    EXPECT_EQ(decodePng(png)->width, 32 * 9 + 1);

    const fs::path sprites = disk.dir / "sprites.png";
    ASSERT_EQ(ostrel({"view", disk.path, "SPRITES", "-o", sprites.string()}).status, 0);
    const std::optional<Decoded> grid = decodePng(sprites);
    ASSERT_TRUE(grid.has_value());
    const auto place = ostrel::Graphics::spritePlace(0);
    // The sprite's first byte is 0x80: in high resolution that is a single lit pixel, and its
    // right neighbour stays background.
    EXPECT_EQ(grid->at(place.x, place.y), ostrel::Palette::rgb(ostrel::Palette::white));
    EXPECT_EQ(grid->at(place.x + 1, place.y), ostrel::Palette::rgb(ostrel::Palette::black));
    // The same data read in pairs starts with %10, so the pixel that was black a moment ago now
    // belongs to the sprite.
    const RunResult multicolour = ostrel({"view", disk.path, "SPRITES", "-o", sprites.string(), "--force", "--multicolour"});
    ASSERT_EQ(multicolour.status, 0) << multicolour.err;
    // %10, the sprite's own colour, in both pixels of the pair.
    EXPECT_EQ(decodePng(sprites)->at(place.x + 1, place.y), ostrel::Palette::rgb(ostrel::Palette::white));

    const fs::path screen = disk.dir / "screen.png";
    ASSERT_EQ(ostrel({"view", disk.path, "NOTE", "--as", "screen", "-o", screen.string()}).status, 0);
    // 400 lines, twice the height of the bitmap picture.
    EXPECT_EQ(decodePng(screen)->height, 400);
}

/// A disk whose pictures draw every glyph the screen can show, in both character sets, and
/// sprite numbers of two digits.
struct DrawnDisk {
    TempDir dir;
    std::string path;
    DrawnDisk() {
        ostrel::DiskImage image = test_support::blankImage(test_support::layouts()[0]);
        ostrel::Bytes koalaFile(10003, 0);
        koalaFile[1] = 0x60;
        // Starts at 2 to keep the load address $6000. Multiplying by 7 alone would repeat every
        // 256 bytes; adding i / 320 shifts the pattern at each step of 320 bytes. Values wrap at
        // 256: i = 322 gives 2255, stored as 207.
        for (std::size_t i = 2; i < koalaFile.size(); ++i) koalaFile[i] = static_cast<std::uint8_t>(i * 7 + i / 320);
        (void)image.addFile(ascii("KOALA"), ostrel::CBMFileType::prg, koalaFile);
        // Every screen code, plain and reversed, each in a colour of its own.
        ostrel::Bytes screen{0x00, 0x04};
        // 1000 cells run through all 256 codes three times and then through the first 232 again.
        for (int i = 0; i < 1000; ++i) screen.push_back(static_cast<std::uint8_t>(i % 256));
        // Each colour lasts three cells and the cycle is 48 cells long, so a code changes colour
        // between rounds: code 0, in cells 0, 256 and 512, gets colours 0, 5 and 10.
        for (int i = 0; i < 1000; ++i) screen.push_back(static_cast<std::uint8_t>((i / 3) % 16));
        (void)image.addFile(ascii("SCREEN"), ostrel::CBMFileType::prg, screen);
        ostrel::Bytes sprites{0x00, 0x20};
        // Twelve sprites of 64 bytes, enough for numbers of two digits.
        for (int i = 0; i < 12 * 64; ++i) sprites.push_back(static_cast<std::uint8_t>(i * 13));
        (void)image.addFile(ascii("SPRITES"), ostrel::CBMFileType::prg, sprites);
        (void)image.addFile(ascii("GAME"), ostrel::CBMFileType::prg,
                            {0x01, 0x08, 0x0F, 0x08, 0x0A, 0x00, 0x99, '"', 'H', 'I', 0x71, 0xB0, '"', 0x00, 0x00,
                             0x00});
        path = saveImage(dir, "drawn.d64", image);
    }
};

// The pixels each kind of picture had when the glyphs came from the installed fonts: the
// built-in glyphs draw them the same, whatever fonts this machine has.
TEST(ViewTest, PicturesKeepTheirRecordedPixels) {
    const DrawnDisk disk;
    // The expected name serves twice: for the file written into the temporary folder and for the
    // reference picture of the same name under the test data.
    const struct {
        std::vector<std::string> args;
        std::string expected;
    } cases[] = {
        {{"KOALA"}, "koala.png"},
        {{"SCREEN"}, "screen.png"},
        {{"screen", "--lowercase"}, "screen-lowercase.png"},
        {{"SPRITES", "--as", "sprites"}, "sprites.png"},
        {{"GAME", "--as", "screen"}, "listing-as-screen.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        const fs::path out = disk.dir / c.expected;
        std::vector<std::string> args{"view", disk.path};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.insert(args.end(), {"-o", out.string()});
        const RunResult result = ostrel(args);
        // Fatal, since without a written picture there is nothing to decode.
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err, "");
        const std::optional<Decoded> drawn = decodePng(out);
        const std::optional<Decoded> expected = decodePng(fs::path(TAVRIK_TEST_DATA) / "view" / c.expected);
        ASSERT_TRUE(drawn.has_value());
        ASSERT_TRUE(expected.has_value());
        // Size is compared apart from the pixels, because a 320 × 200 and a 200 × 320 picture have
        // equally many bytes.
        EXPECT_EQ(drawn->width, expected->width);
        EXPECT_EQ(drawn->height, expected->height);
        // A plain true or false, so a failure does not print the pixel arrays.
        EXPECT_TRUE(drawn->rgb == expected->rgb);
    }
}

TEST(ViewTest, WrongRequestsAreRefused) {
    const Disk disk;
    const fs::path png = disk.dir / "x.png";
    // Status 2 is for options that do not go together or do not suit the kind of file, such as a
    // picture without -o or a text with it. Status 1 is for a valid request that the file's
    // contents cannot meet: NOTE is neither a SID tune nor a BASIC program.
    const struct {
        std::vector<std::string> args;
        int status;
        std::string message;
    } cases[] = {
        {{"KOALA"}, 2, "\"KOALA\" is a Koala Painter picture; --as picture writes a PNG: give -o OUT.png"},
        {{"NOTE", "-o", png.string()}, 2, "-o writes a picture; --as text prints text"},
        {{"NOTE", "--as", "sid"}, 1, "\"NOTE\" is not a SID tune"},
        {{"NOTE", "--as", "basic"}, 1, "\"NOTE\" is not a BASIC program"},
        {{"NOTE", "--as", "pdf"}, 2, "--as takes auto, basic, hex, text, disasm, sid, picture, charset, sprites or screen, not 'pdf'"},
        {{"NOTE", "--as", "hex", "--basic"}, 2, "choose one of --as, --basic and --hex"},
        {{"SPRITES", "--multicolour", "--hires", "-o", png.string()}, 2, "choose --multicolour or --hires, not both"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"view", disk.path};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(c.message);
        const RunResult result = ostrel(args);
        EXPECT_EQ(result.status, c.status);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_EQ(result.out, "");
    }
    // Several of these requests name this path with -o, so a refusal must come before the output
    // file is created.
    EXPECT_FALSE(fs::exists(png));
}

TEST(ViewTest, InfoListsWhatEachFileWasRecognisedAs) {
    const Disk disk;
    const RunResult result = ostrel({"info", disk.path, "--json"});
    ASSERT_EQ(result.status, 0) << result.err;
    const auto json = nlohmann::json::parse(result.out);
    const auto& kinds = json["fileKinds"];
    // Fatal, because the loop below uses the position in kinds as an index into the five expected
    // entries.
    ASSERT_EQ(kinds.size(), 5u);
    // In the order in which Disk adds its files. "Tune" comes from the title in the SID header,
    // 2061 from the SYS in GAME's BASIC line, and the 4 sprites from 256 data bytes at 64 each.
    const std::pair<const char*, const char*> expected[] = {
        {"koala", "Koala Painter picture"},
        {"sid", "SID tune \u201CTune\u201D"},
        {"text", "PETSCII text"},
        {"machineCode", "Machine code program, started by SYS 2061"},
        {"sprites", "4 sprites"},
    };
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(kinds[i]["index"], i);
        EXPECT_EQ(kinds[i]["kind"], expected[i].first);
        EXPECT_EQ(kinds[i]["description"], expected[i].second);
    }
    EXPECT_EQ(kinds[0]["name"], "KOALA");
}

} // namespace
} // namespace cli_test
