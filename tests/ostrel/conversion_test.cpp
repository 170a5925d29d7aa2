// What a conversion lost, as the report carries it for both front ends to tell.

// project
#include "test_support.h"

// std
#include <string>
#include <vector>

// gtest
#include <gtest/gtest.h>

namespace {

using ostrel::Byte;
using ostrel::Bytes;
using ostrel::ConvertedDisk;
using ostrel::SourceFormat;
using test_support::ascii;

/// A T64 of one small PRG per name, its directory as large as the names need.
Bytes tapeOf(const std::vector<std::string>& names) {
    Bytes out(64 + 32 * names.size(), 0);
    const std::string signature = "C64S tape image file";
    std::copy(signature.begin(), signature.end(), out.begin());
    const auto put16 = [&](std::size_t at, std::size_t value) {
        out[at] = static_cast<Byte>(value);
        out[at + 1] = static_cast<Byte>(value >> 8);
    };
    put16(0x20, 0x0101);
    put16(0x22, names.size());
    put16(0x24, names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::size_t slot = 64 + 32 * i;
        out[slot] = 1;
        out[slot + 1] = 0x82;
        put16(slot + 2, 0x0801);
        put16(slot + 4, 0x0801 + 3);
        put16(slot + 8, out.size() & 0xFFFF);
        put16(slot + 10, out.size() >> 16);
        Bytes field = ascii(names[i]);
        field.resize(16, 0xA0);
        std::copy(field.begin(), field.end(), out.begin() + static_cast<long>(slot + 16));
        for (Byte b : {Byte{1}, Byte{2}, static_cast<Byte>(i)}) out.push_back(b);
    }
    return out;
}

std::vector<std::string> numbered(int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) names.push_back("F" + std::to_string(i));
    return names;
}

TEST(ConversionLossTest, EveryTapeEntryNoDiskTakesIsCarriedByName) {
    struct Case {
        const char* label;
        int files;
        /// The names left out, in archive order.
        std::vector<std::string> lost;
        std::optional<std::string> line;
    };
    const std::vector<Case> cases{
        {"two files", 2, {}, std::nullopt},
        {"as many as a D81's directory holds", 296, {}, std::nullopt},
        {"more than a D81's directory holds", 303, {"F296", "F297", "F298", "F299", "F300", "F301", "F302"},
         "7 of 303 files are not on the disk"},
        {"one more", 297, {"F296"}, "1 of 297 files is not on the disk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const ConvertedDisk converted = ostrel::convertToDisk(SourceFormat::t64, tapeOf(numbered(c.files)), "tape.t64");
        const ostrel::ConversionReport& report = converted.report;
        EXPECT_EQ(report.total, static_cast<std::size_t>(c.files));
        std::vector<std::string> lost;
        for (const ostrel::FileFailure& failure : report.lostFiles) lost.push_back(ostrel::PETSCII::display(failure.name, false));
        EXPECT_EQ(lost, c.lost);
        EXPECT_EQ(report.complete(), c.lost.empty());
        EXPECT_EQ(report.lossLine(), c.line);
        // Every entry is either on the disk or named as lost.
        EXPECT_EQ(converted.image.directory().size() + report.lostFiles.size(), static_cast<std::size_t>(c.files));
    }
}

} // namespace
