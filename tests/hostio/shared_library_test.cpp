// Libraries loaded when a command first needs them: found by SONAME, and a missing one or a
// missing function named with the package that brings it.

// project
#include "hostio/shared_library.h"

// other
#include <gtest/gtest.h>
#include <zlib.h>

namespace {

TEST(SharedLibraryTest, FunctionsAreThoseOfTheSystemsLibrary) {
    // The library this test links and the one loaded by SONAME are the same object.
    const auto version = hostio::libraryFunction<decltype(::zlibVersion)>(hostio::zlib, "zlibVersion");
    ASSERT_NE(version, nullptr);
    EXPECT_STREQ(version(), ::zlibVersion());
    EXPECT_NE(hostio::librarySymbol(hostio::zlib, "inflate"), nullptr);
}

TEST(SharedLibraryTest, AMissingLibraryOrFunctionNamesThePackage) {
    const hostio::SystemLibrary absent{"libtavrik-absent.so.0", "tavrik-absent"};
    const struct {
        hostio::SystemLibrary library;
        const char* function;
        const char* message;
    } cases[] = {
        {absent, "f", "libtavrik-absent.so.0 could not be loaded; install the Debian package tavrik-absent"},
        {hostio::zlib, "tavrik_absent_function",
         "libz.so.1 has no tavrik_absent_function; install the Debian package zlib1g"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // Asked twice, the same answer: a failed load is remembered, never a crash.
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                (void)hostio::librarySymbol(c.library, c.function);
                ADD_FAILURE() << "no MissingLibrary";
            } catch (const hostio::MissingLibrary& error) {
                EXPECT_STREQ(error.what(), c.message);
            }
        }
    }
}

} // namespace
