// project
#include "ostrel/disk_error.h"

// std
#include <algorithm>
#include <exception>
#include <string>
#include <vector>

// gtest
#include <gtest/gtest.h>

using ostrel::DiskError;

namespace {

const std::string emDash = "\u2014";

TEST(DiskErrorTest, DescriptionTexts) {
    struct Case {
        DiskError error;
        std::string text;
    };
    const Case cases[] = {
        {DiskError::unrecognizedImage(1000), "Not a D64, D71 or D81 image (1000 bytes)."},
        {DiskError::unrecognizedImage(0), "Not a D64, D71 or D81 image (0 bytes)."},
        {DiskError::unrecognizedImage(1), "Not a D64, D71 or D81 image (1 byte)."},
        {DiskError::unrecognizedImage(-5), "Not a D64, D71 or D81 image (-5 bytes)."},
        {DiskError::unrecognizedImage(5000000000), "Not a D64, D71 or D81 image (5000000000 bytes)."},
        {DiskError::badTrackSector(36, 0),
         "Illegal track or sector (36/0) " + emDash + " the image may be damaged."},
        {DiskError::badTrackSector(-1, -20),
         "Illegal track or sector (-1/-20) " + emDash + " the image may be damaged."},
        {DiskError::chainLoop(18, 1),
         "The sector chain loops back on itself at 18/1 " + emDash + " the image may be damaged."},
        {DiskError::chainLoop(0, 255),
         "The sector chain loops back on itself at 0/255 " + emDash + " the image may be damaged."},
        {DiskError::diskFull(12, 3), "Disk full: needs 12 blocks, only 3 free."},
        {DiskError::diskFull(1, 0), "Disk full: needs 1 block, only 0 free."},
        {DiskError::diskFull(-2, -7), "Disk full: needs -2 blocks, only -7 free."},
        {DiskError::unsupportedFile("Can't do that: 100%"), "Can't do that: 100%"},
        {DiskError::unsupportedFile(""), ""},
        {DiskError::formatMismatch("d81"), "This image must be saved with the .d81 extension."},
        {DiskError::formatMismatch(""), "This image must be saved with the . extension."},
        {DiskError::directoryFull(), "The directory is full."},
        {DiskError::staleEntry(), "The directory changed since this file was selected."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(std::string(c.error.what()), c.text);
        EXPECT_EQ(c.error.description(), c.text);
    }
}

TEST(DiskErrorTest, EmDashIsTheUtf8Sequence) {
    const std::string text = DiskError::badTrackSector(1, 2).what();
    EXPECT_NE(text.find(") \xE2\x80\x94 the"), std::string::npos) << text;
}

TEST(DiskErrorTest, KindsAndValues) {
    const DiskError unrecognized = DiskError::unrecognizedImage(175000);
    EXPECT_EQ(unrecognized.kind(), DiskError::Kind::unrecognizedImage);
    EXPECT_EQ(unrecognized.size(), 175000);

    const DiskError bad = DiskError::badTrackSector(36, 4);
    EXPECT_EQ(bad.kind(), DiskError::Kind::badTrackSector);
    EXPECT_EQ(bad.track(), 36);
    EXPECT_EQ(bad.sector(), 4);

    const DiskError loop = DiskError::chainLoop(-3, 7);
    EXPECT_EQ(loop.kind(), DiskError::Kind::chainLoop);
    EXPECT_EQ(loop.track(), -3);
    EXPECT_EQ(loop.sector(), 7);

    const DiskError full = DiskError::diskFull(665, 664);
    EXPECT_EQ(full.kind(), DiskError::Kind::diskFull);
    EXPECT_EQ(full.needed(), 665);
    EXPECT_EQ(full.free(), 664);

    const DiskError unsupported = DiskError::unsupportedFile("x");
    EXPECT_EQ(unsupported.kind(), DiskError::Kind::unsupportedFile);
    EXPECT_EQ(unsupported.text(), "x");

    const DiskError mismatch = DiskError::formatMismatch("d71");
    EXPECT_EQ(mismatch.kind(), DiskError::Kind::formatMismatch);
    EXPECT_EQ(mismatch.text(), "d71");

    EXPECT_EQ(DiskError::directoryFull().kind(), DiskError::Kind::directoryFull);
    EXPECT_EQ(DiskError::staleEntry().kind(), DiskError::Kind::staleEntry);
}

TEST(DiskErrorTest, EqualityIsCaseAndValues) {
    const std::vector<DiskError> distinct{
        DiskError::unrecognizedImage(1),  DiskError::unrecognizedImage(2),
        DiskError::badTrackSector(1, 2),  DiskError::badTrackSector(2, 1),
        DiskError::badTrackSector(1, 3),  DiskError::chainLoop(1, 2),
        DiskError::chainLoop(2, 1),       DiskError::diskFull(1, 2),
        DiskError::diskFull(2, 1),        DiskError::unsupportedFile("a"),
        DiskError::unsupportedFile("b"),  DiskError::unsupportedFile(""),
        DiskError::formatMismatch("a"),   DiskError::formatMismatch("d64"),
        DiskError::formatMismatch(""),    DiskError::directoryFull(),
        DiskError::staleEntry(),
    };
    for (std::size_t i = 0; i < distinct.size(); ++i) {
        for (std::size_t j = 0; j < distinct.size(); ++j) {
            SCOPED_TRACE(distinct[i].description() + " vs " + distinct[j].description());
            EXPECT_EQ(distinct[i] == distinct[j], i == j);
        }
    }
    EXPECT_EQ(DiskError::directoryFull(), DiskError::directoryFull());
    EXPECT_EQ(DiskError::badTrackSector(1, 2), DiskError::badTrackSector(1, 2));
    EXPECT_EQ(DiskError::unsupportedFile(std::string("ab")), DiskError::unsupportedFile("ab"));
    // Same text, different case: the message alone does not make two errors equal.
    EXPECT_FALSE(DiskError::unsupportedFile("The directory is full.") == DiskError::directoryFull());
}

TEST(DiskErrorTest, CaughtAsStdException) {
    try {
        throw DiskError::diskFull(3, 2);
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Disk full: needs 3 blocks, only 2 free.");
        return;
    }
    FAIL() << "not caught as std::exception";
}

} // namespace

namespace {

TEST(DiskErrorTest, EachFixedErrorCarriesItsMessageAndAFreeTextNone) {
    using ostrel::Message;
    using ostrel::MessageId;
    const struct {
        DiskError error;
        Message message;
    } cases[] = {
        {DiskError::unrecognizedImage(7), {MessageId::unrecognizedImage, {7}, {}, {}}},
        {DiskError::badTrackSector(36, 1), {MessageId::badTrackSector, {36, 1}, {}, {}}},
        {DiskError::chainLoop(18, 4), {MessageId::chainLoop, {18, 4}, {}, {}}},
        {DiskError::diskFull(12, 3), {MessageId::diskFull, {12, 3}, {}, {}}},
        {DiskError::formatMismatch("d81"), {MessageId::formatMismatch, {}, {"d81"}, {}}},
        {DiskError::directoryFull(), {MessageId::directoryFull, {}, {}, {}}},
        {DiskError::staleEntry(), {MessageId::staleEntry, {}, {}, {}}},
        {DiskError::unsupportedFile(Message{MessageId::typeNotWritable, {}, {"REL"}, {}}),
         {MessageId::typeNotWritable, {}, {"REL"}, {}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error.description());
        ASSERT_TRUE(c.error.message().has_value());
        EXPECT_EQ(*c.error.message(), c.message);
        EXPECT_EQ(c.error.description(), ostrel::englishText(c.message));
    }
    EXPECT_EQ(DiskError::unsupportedFile(Message{MessageId::typeNotWritable, {}, {"REL"}, {}}).description(),
              "REL files can't be written yet.");
    EXPECT_FALSE(DiskError::unsupportedFile("free text").message().has_value());
}

TEST(MessageTest, MissingArgumentsReadAsZeroOrEmpty) {
    // A front end may hand any message back: a short one is read safely, never past its end.
    for (const ostrel::MessageId id : ostrel::allMessageIds) {
        const ostrel::Message bare{id, {}, {}, {}};
        SCOPED_TRACE(static_cast<int>(id));
        EXPECT_FALSE(ostrel::englishText(bare).empty());
    }
    EXPECT_EQ(ostrel::englishText({ostrel::MessageId::nextLink, {}, {}, {}}), "next: 0/0");
    EXPECT_EQ(ostrel::englishText({ostrel::MessageId::lastBlockUsed, {1}, {}, {}}), "last block, 1 byte used");
    EXPECT_EQ(ostrel::englishText({ostrel::MessageId::chainBreaks, {}, {}, {{ostrel::MessageId::chainLoop, {17, 0}, {}, {}}}}),
              "the chain breaks: The sector chain loops back on itself at 17/0 \u2014 the image may be damaged");
}

TEST(MessageTest, AllMessageIdsListsEveryIdOnce) {
    // Tavrik's translation table walks allMessageIds: an id left out of it would reach a
    // German window in English without any test noticing.
    std::vector<int> listed;
    for (const ostrel::MessageId id : ostrel::allMessageIds) listed.push_back(static_cast<int>(id));
    std::sort(listed.begin(), listed.end());
    for (std::size_t i = 0; i < listed.size(); ++i) EXPECT_EQ(listed[i], static_cast<int>(i));
    // No id after the listed ones has a text of its own.
    const auto past = static_cast<ostrel::MessageId>(static_cast<int>(ostrel::allMessageIds.size()));
    EXPECT_EQ(ostrel::englishText({past, {}, {}, {}}), "");
}

} // namespace
