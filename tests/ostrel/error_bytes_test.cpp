// project
#include "ostrel/error_bytes.h"

// std
#include <optional>
#include <string>

// gtest
#include <gtest/gtest.h>

using ostrel::Byte;
using ostrel::DriveError;

namespace {

TEST(ErrorBytesTest, EveryCodeReadsAsTheDriveReportedIt) {
    struct Case {
        Byte code;
        DriveError error;
        const char* message;
        const char* cause;
    };
    const Case named[] = {
        {0x02, DriveError::headerNotFound, "20 READ ERROR", "header block not found"},
        {0x03, DriveError::noSync, "21 READ ERROR", "no sync"},
        {0x04, DriveError::dataBlockNotFound, "22 READ ERROR", "data block not present"},
        {0x05, DriveError::dataChecksum, "23 READ ERROR", "data checksum"},
        {0x06, DriveError::byteDecoding, "24 READ ERROR", "byte decoding"},
        {0x07, DriveError::writeVerify, "25 WRITE ERROR", "write verify"},
        {0x08, DriveError::writeProtectOn, "26 WRITE PROTECT ON", "write protect on"},
        {0x09, DriveError::headerChecksum, "27 READ ERROR", "header checksum"},
        {0x0A, DriveError::longDataBlock, "28 WRITE ERROR", "long data block"},
        {0x0B, DriveError::idMismatch, "29 DISK ID MISMATCH", "disk ID mismatch"},
        {0x0F, DriveError::driveNotReady, "74 DRIVE NOT READY", "drive not ready"},
    };
    for (int code = 0; code <= 0xFF; ++code) {
        SCOPED_TRACE(code);
        const auto byte = static_cast<Byte>(code);
        EXPECT_EQ(ostrel::isErrorByte(byte), code > 0x01);
        const Case* known = nullptr;
        for (const Case& c : named)
            if (c.code == byte) known = &c;
        if (known) {
            EXPECT_EQ(ostrel::driveError(byte), known->error);
            EXPECT_EQ(ostrel::errorByte(known->error), byte);
            EXPECT_EQ(ostrel::errorMessage(byte), known->message);
            EXPECT_EQ(ostrel::errorCause(known->error), known->cause);
        } else {
            EXPECT_EQ(ostrel::driveError(byte), std::nullopt);
            // A code no drive reports still marks its sector as damaged, and says which it was.
            EXPECT_EQ(ostrel::errorMessage(byte).has_value(), code > 0x01);
        }
    }
    EXPECT_EQ(ostrel::errorMessage(0x0C), "UNKNOWN ERROR $0C");
    EXPECT_EQ(ostrel::errorMessage(0xFF), "UNKNOWN ERROR $FF");
    EXPECT_EQ(ostrel::errorNumber(DriveError::driveNotReady), 74);
}

} // namespace
