// Small rules both front ends ask the engine: blocks for a size, the layouts, the viewer's
// first mode, a block's gravest problem and the names a file cannot have.

// project
#include "ostrel/disk_health.h"
#include "ostrel/disk_layout.h"
#include "ostrel/file_names.h"
#include "ostrel/file_viewer.h"
#include "ostrel/sizes.h"
#include "test_support.h"

// std
#include <optional>
#include <string>

// gtest
#include <gtest/gtest.h>

namespace {

TEST(SharedRulesTest, BlocksForASize) {
    // With 254 data bytes to a block, 255 is the first size to need two and 509 the first to need
    // three. An empty file still takes one.
    const std::pair<std::size_t, std::size_t> cases[] = {{0, 1}, {1, 1}, {254, 1}, {255, 2}, {508, 2}, {509, 3}};
    for (const auto& [bytes, blocks] : cases) EXPECT_EQ(ostrel::blocksFor(bytes), blocks) << bytes;
}

TEST(SharedRulesTest, LayoutsByNameMakeTheirBlankImages) {
    for (const test_support::Layout& expected : test_support::layouts()) {
        SCOPED_TRACE(expected.label);
        const auto layout = ostrel::diskLayoutNamed(expected.label);
        ASSERT_TRUE(layout);
        std::string upper(expected.label);
        // The cast to unsigned char is needed because std::toupper is undefined for negative
        // values other than EOF.
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(ostrel::diskLayoutNamed(upper), layout);
        // The name and ID given here must match those that test_support::blankImage() uses, since
        // the two images are compared byte for byte.
        const ostrel::DiskImage image = ostrel::blankImage(*layout, test_support::ascii("TEST"), test_support::ascii("01"));
        EXPECT_EQ(image, test_support::blankImage(expected));
        EXPECT_EQ(image.blocksFree(), ostrel::info(*layout).blocksFree);
        EXPECT_EQ(ostrel::info(*layout).tracks, expected.trackCount);
    }
    // A name must match in full: "d64x" is not taken for the layout it begins with, and an empty
    // name gives no default.
    EXPECT_EQ(ostrel::diskLayoutNamed("d64x"), std::nullopt);
    EXPECT_EQ(ostrel::diskLayoutNamed(""), std::nullopt);
    EXPECT_EQ(ostrel::defaultLayout(ostrel::DiskFormat::d64), ostrel::DiskLayout::d64);
}

TEST(SharedRulesTest, AProgramWithAListingOpensAsBasicAnythingElseAsHex) {
    const ostrel::Bytes program{0x01, 0x08, 0x0B, 0x08, 0x0A, 0x00, 0x9E, 0x32, 0x30, 0x36, 0x31, 0x00, 0x00, 0x00};
    using ostrel::FileViewer::Mode;
    // The same bytes open as BASIC or as hex depending on the second argument, so both the flag
    // and a listing in the data are needed. The last check passes the flag but has no listing, and
    // falls back to hex.
    EXPECT_EQ(ostrel::FileViewer::initialMode(program, true), Mode::basic);
    EXPECT_EQ(ostrel::FileViewer::initialMode(program, false), Mode::hex);
    EXPECT_EQ(ostrel::FileViewer::initialMode(ostrel::Bytes{0x00, 0xC0, 0x60}, true), Mode::hex);
}

TEST(SharedRulesTest, TheGravestProblemWins) {
    struct Case {
        ostrel::BlockHealth block;
        std::optional<ostrel::HealthClass> gravest;
    };
    // Each row sets a few flags and leaves the rest at their defaults. An error beats a
    // cross-link, and a cross-link beats an unprotected block. An error byte of 0x01 does not
    // count as a problem, while 0x05 does.
    const Case cases[] = {
        {{}, std::nullopt},
        {{.orphaned = true}, ostrel::HealthClass::orphaned},
        {{.unprotected = true, .crossLinked = true}, ostrel::HealthClass::crossLinked},
        {{.orphaned = true, .crossLinked = true, .errorByte = 0x05}, ostrel::HealthClass::error},
        {{.errorByte = 0x01}, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(c.block.gravest(), c.gravest);
}

// A name on disk ends at the first 0xA0, so one that starts with it counts as empty and a comma
// behind it is ignored. Typed text follows another rule: the accented letter below ends in the
// UTF-8 byte 0xA0, which must not be read as an end.
TEST(SharedRulesTest, NamesTheDriveCannotFindAFileBy) {
    using Kind = ostrel::NameProblem::Kind;
    struct Case {
        const char* label;
        std::string name;
        std::optional<Kind> problem;
        char character;
    };
    // When several characters are forbidden, the first in the name is reported, so "A?B,C" gives
    // '?'. A hex escape swallows every hex digit after it, so a name that continues with A to F or
    // a digit after \xA0 must be split into two literals.
    const Case cases[] = {
        {"plain", "GAME", std::nullopt, 0},
        {"empty", "", Kind::empty, 0},
        {"fill first", "\xA0GAME", Kind::empty, 0},
        {"a pattern", "GA*E", Kind::syntax, '*'},
        {"the first of several", "A?B,C", Kind::syntax, '?'},
        {"a quote", "SAY\"HI", Kind::syntax, '"'},
        {"a colon", "0:GAME", Kind::syntax, ':'},
        {"an equals sign", "NEW=OLD", Kind::syntax, '='},
        {"after the fill", "START\xA0,8,1", std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto problem = ostrel::nameProblem(test_support::ascii(c.name));
        // The presence of a problem is asserted first, because the lines after it dereference both
        // optionals.
        ASSERT_EQ(problem.has_value(), c.problem.has_value());
        if (!problem) continue;
        EXPECT_EQ(problem->kind, *c.problem);
        EXPECT_EQ(problem->character, c.character);
    }
    // Typed text has no fill; UTF-8 bytes past ASCII are never syntax.
    EXPECT_EQ(ostrel::typedNameProblem("CAF\u00E0"), std::nullopt);
    EXPECT_EQ(ostrel::typedNameProblem("")->kind, Kind::empty);
    EXPECT_EQ(ostrel::typedNameProblem("x,y")->character, ',');
}

} // namespace
