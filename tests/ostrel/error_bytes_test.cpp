// project
#include "ostrel/error_bytes.h"

// std
#include <optional>
#include <string>

// gtest
#include <gtest/gtest.h>

using ostrel::Byte;
using ostrel::driveError;

namespace {

TEST(ErrorBytesTest, EveryCodeReadsAsTheDriveReportedIt) {
    struct Case {
        Byte code;
        int number;
        const char* message;
        const char* cause;
    };
    const Case named[] = {
        {0x02, 20, "20 READ ERROR", "header block not found"},
        {0x03, 21, "21 READ ERROR", "no sync"},
        {0x04, 22, "22 READ ERROR", "data block not present"},
        {0x05, 23, "23 READ ERROR", "data checksum"},
        {0x06, 24, "24 READ ERROR", "byte decoding"},
        {0x07, 25, "25 WRITE ERROR", "write verify"},
        {0x08, 26, "26 WRITE PROTECT ON", "write protect on"},
        {0x09, 27, "27 READ ERROR", "header checksum"},
        {0x0A, 28, "28 WRITE ERROR", "long data block"},
        {0x0B, 29, "29 DISK ID MISMATCH", "disk ID mismatch"},
        {0x0F, 74, "74 DRIVE NOT READY", "drive not ready"},
    };
    for (int code = 0; code <= 0xFF; ++code) {
        SCOPED_TRACE(code);
        const auto byte = static_cast<Byte>(code);
        const auto error = driveError(byte);
        EXPECT_EQ(ostrel::isErrorByte(byte), code > 0x01);
        if (code <= 0x01) {
            EXPECT_FALSE(error.has_value());
            continue;
        }
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->code, byte);
        const Case* known = nullptr;
        for (const Case& c : named)
            if (c.code == byte) known = &c;
        if (known) {
            EXPECT_EQ(error->number, known->number);
            EXPECT_EQ(error->message(), known->message);
            EXPECT_EQ(error->cause, known->cause);
        } else {
            // A code no drive reports still marks the sector, and says which byte it was.
            EXPECT_EQ(error->number, std::nullopt);
            EXPECT_EQ(error->text, "UNKNOWN ERROR");
        }
    }
    EXPECT_EQ(driveError(0x0C)->message(), "UNKNOWN ERROR $0C");
    EXPECT_EQ(driveError(0xFF)->message(), "UNKNOWN ERROR $FF");
}

} // namespace
