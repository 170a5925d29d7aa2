// Whether a file may be replaced by a rename: a link the write replaces is judged as
// itself, a followed one by the file it names.

// project
#include "hostio/write_access.h"
#include "hostio_test_support.h"

// other
#include <gtest/gtest.h>


namespace hostio_test {
namespace {

TEST(CheckReplaceableTest, ALinkIsJudgedByWhatItNamesOnlyWhenFollowed) {
    struct Case {
        const char* label;
        /// What link.d64 names: a read-only file, a file with two hard links, or nothing.
        enum class Target { readOnly, hardLinked, nothing } target;
        bool allowHardLinks;
        hostio::Link link;
        const char* expected;
    };
    using Target = Case::Target;
    const Case cases[] = {
        {"a followed link to a read-only file", Target::readOnly, true, hostio::Link::follow,
         "readOnly: the file is read-only"},
        {"a replaced link to a read-only file", Target::readOnly, true, hostio::Link::replace, "ok: "},
        {"a followed link to a hard-linked file", Target::hardLinked, false, hostio::Link::follow,
         "hardLinked: the file has 2 hard links, and writing it would leave the other names with the old contents"},
        {"a replaced link to a hard-linked file", Target::hardLinked, false, hostio::Link::replace, "ok: "},
        {"a followed link to nothing", Target::nothing, false, hostio::Link::follow, "ok: "},
        {"a replaced link to nothing", Target::nothing, false, hostio::Link::replace, "ok: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const TempDir dir;
        const fs::path file = dir / "disk.d64";
        if (c.target != Target::nothing) writeBytes(file, {1, 2, 3});
        if (c.target == Target::readOnly) fs::permissions(file, fs::perms::owner_read | fs::perms::group_read);
        if (c.target == Target::hardLinked) fs::create_hard_link(file, dir / "other.d64");
        fs::create_symlink("disk.d64", dir / "link.d64");
        EXPECT_EQ(summary(hostio::checkReplaceable((dir / "link.d64").string(), c.allowHardLinks, c.link)), c.expected);
    }
}

} // namespace
} // namespace hostio_test
