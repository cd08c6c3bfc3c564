/*
 * Runs the whole engine on real trees built by TreeFixture and checks what ends up in the
 * destination, the exit code and the log. Table-driven tests clear the destination before every
 * case, since each run changes it. Exit codes are read as bits: 1 when files were copied, 2 when
 * the destination held extras, 4 for a file facing a folder, so 3 means both copies and extras.
 */
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <tuple>

#include "CommandLine.h"
#include "Job.h"
#include "TreeFixture.h"

namespace zantrel::engine::test {
namespace {

using Names = std::set<std::string>;

class TreeSyncTest : public TreeFixture {
  protected:
    // Names (of `candidates`) whose destination copy now holds the source content.
    Names copiedFrom(const Names& candidates) const {
        // Each seeded destination file differs in content from its source, so equal content means
        // the engine copied it. A name missing from the destination does not count.
        Names copied;
        for (const auto& name : candidates) {
            if (fs::exists(dst_ / name) && readFile(dst_ / name) == readFile(src_ / name)) {
                copied.insert(name);
            }
        }
        return copied;
    }
};

// "same" and "tweaked" have equal size and time on both sides but different bytes, so only /IS or
// /IT can make them equal. /XO, /XN, /XC and /XL each drop one class from the default set.
TEST_F(TreeSyncTest, FileClassesDecideWhatIsCopied) {
    const Names all{"lonely", "newer", "older", "changed", "same", "tweaked"};
    struct Case {
        std::vector<std::string> switches;
        Names copied;
    };
    const std::vector<Case> cases{
        {{}, {"lonely", "newer", "older", "changed"}},
        {{"/XO"}, {"lonely", "newer", "changed"}},
        {{"/XN"}, {"lonely", "older", "changed"}},
        {{"/XC"}, {"lonely", "newer", "older"}},
        {{"/XL"}, {"newer", "older", "changed"}},
        {{"/IS"}, {"lonely", "newer", "older", "changed", "same"}},
        {{"/IT"}, {"lonely", "newer", "older", "changed", "tweaked"}},
    };
    for (const auto& c : cases) {
        fs::remove_all(dst_);
        writeFile(src_ / "lonely", "source", 1500);
        writeFile(src_ / "newer", "source", 2000);
        writeFile(dst_ / "newer", "dest", 1000);
        writeFile(src_ / "older", "source", 1000);
        writeFile(dst_ / "older", "dest", 2000);
        writeFile(src_ / "changed", "source, longer", 1500);
        writeFile(dst_ / "changed", "dest", 1500);
        writeFile(src_ / "same", "AAAA", 1500);
        writeFile(dst_ / "same", "BBBB", 1500);
        writeFile(src_ / "tweaked", "CCCC", 1500);
        writeFile(dst_ / "tweaked", "DDDD", 1500);
        fs::permissions(dst_ / "tweaked", fs::perms(0600));
        fs::permissions(src_ / "tweaked", fs::perms(0644));
        auto switches = c.switches;
        switches.insert(switches.end(), {"/R:0", "/W:0"});
        // Masking bit 1 accepts a run that copied files and fails on any other bit, such as
        // extras.
        EXPECT_EQ(run(switches) & ~1, 0) << log_;
        EXPECT_EQ(copiedFrom(all), c.copied) << c.switches.size();
    }
}

// Without /E, empty folders are not created. /LEV:n counts the root as level 1, so /LEV:2 stops
// above a/b and /S /LEV:1 copies only top-level files.
TEST_F(TreeSyncTest, SubdirectorySwitchesAndLevels) {
    writeFile(src_ / "f0", "0");
    writeFile(src_ / "a/f1", "1");
    writeFile(src_ / "a/b/f2", "2");
    fs::create_directories(src_ / "empty");
    fs::create_directories(src_ / "a/emptyb");
    struct Case {
        std::vector<std::string> switches;
        std::vector<std::string> tree;
    };
    const std::vector<Case> cases{
        {{}, {"f0"}},
        {{"/S"}, {"a", "a/b", "a/b/f2", "a/f1", "f0"}},
        {{"/E"}, {"a", "a/b", "a/b/f2", "a/emptyb", "a/f1", "empty", "f0"}},
        {{"/E", "/XF", "f*"}, {"a", "a/b", "a/emptyb", "empty"}},
        {{"/MIR"}, {"a", "a/b", "a/b/f2", "a/emptyb", "a/f1", "empty", "f0"}},
        {{"/E", "/LEV:2"}, {"a", "a/f1", "empty", "f0"}},
        {{"/S", "/LEV:1"}, {"f0"}},
    };
    for (const auto& c : cases) {
        fs::remove_all(dst_);
        // Only the file names f0, f1 and f2 end in a digit, so this tells whether the case copies
        // any file.
        bool copiesFiles = std::any_of(c.tree.begin(), c.tree.end(), [](const std::string& n) {
            return n.back() >= '0' && n.back() <= '9';
        });
        EXPECT_EQ(run(c.switches), copiesFiles ? 1 : 0) << log_;  // new folders alone set no bit
        EXPECT_EQ(listTree(dst_), c.tree) << log_;
    }
}

// a/kept matches its source and the other four seeded entries are extras. /E reports them with bit
// 2 and keeps them. /PURGE and /MIR delete them unless /XF or /XD protect them by name or by
// source path. /XX leaves them unreported and undeleted, and /PURGE without a subdirectory switch
// removes only top-level extra files.
TEST_F(TreeSyncTest, PurgeAndMirrorDeleteOnlyUnprotectedExtras) {
    writeFile(src_ / "a/kept", "k");
    struct Case {
        std::vector<std::string> switches;
        std::vector<std::string> tree;
        int code;
    };
    const std::vector<Case> cases{
        {{"/E"}, {"a", "a/extra", "a/kept", "keep.log", "x.txt", "xd", "xd/inner"}, 2},
        {{"/E", "/PURGE"}, {"a", "a/kept"}, 2},
        {{"/MIR"}, {"a", "a/kept"}, 2},
        {{"/MIR", "/XF", "keep.log", "/XD", "xd"},
         {"a", "a/kept", "keep.log", "xd", "xd/inner"},
         2},
        {{"/MIR", "/XF", (src_ / "keep.log").string(), "/XD", (src_ / "xd").string()},
         {"a", "a/kept", "keep.log", "xd", "xd/inner"},
         2},
        {{"/MIR", "/XX"}, {"a", "a/extra", "a/kept", "keep.log", "x.txt", "xd", "xd/inner"}, 0},
        {{"/PURGE"}, {"a", "a/extra", "a/kept", "xd", "xd/inner"}, 2},
        // Entries written as destination paths protect too, and /X does not report them.
        {{"/MIR", "/X", "/XF", (dst_ / "keep.log").string(), (dst_ / "a/extra").string(),
          (dst_ / "x.txt").string(), "/XD", (dst_ / "xd").string()},
         {"a", "a/extra", "a/kept", "keep.log", "x.txt", "xd", "xd/inner"},
         0},
    };
    for (const auto& c : cases) {
        fs::remove_all(dst_);
        writeFile(dst_ / "a/kept", "k");
        writeFile(dst_ / "a/extra", "e");
        writeFile(dst_ / "x.txt", "x");
        writeFile(dst_ / "keep.log", "l");
        writeFile(dst_ / "xd/inner", "i");
        EXPECT_EQ(run(c.switches), c.code) << log_;
        EXPECT_EQ(listTree(dst_), c.tree) << log_;
    }
}

// Covers a changed file, a deep extra, a relative symlink, an empty folder, and folders whose
// modes and times must reach the destination. The root's time is checked separately because
// snapshot leaves the root out, and a second /MIR must find nothing to do.
TEST_F(TreeSyncTest, MirrorReproducesTheSourceTree) {
    writeFile(src_ / "a/one", "1", 1000);
    writeFile(src_ / "a/b/two", std::string(100000, 'x'), 2000);
    writeFile(src_ / "three", "", 3000);
    fs::create_symlink("../three", src_ / "a/link");
    fs::create_directories(src_ / "empty");
    writeFile(src_ / "private/p", "p");
    writeFile(src_ / "readonly/r", "r");
    writeFile(dst_ / "a/one", "old content", 500);
    writeFile(dst_ / "gone/deep/file", "z");
    writeFile(dst_ / "private/old", "o");  // a folder tightened in the source since
    // Folders get their permission bits and times once their content is written.
    fs::permissions(src_ / "private", fs::perms(0700));
    fs::permissions(src_ / "readonly", fs::perms(0555));
    fs::permissions(src_ / "a", fs::perms(0750));
    std::int64_t stamp = 1'500'000'000;
    // Times are stamped after all content and modes are in place, since adding files changes
    // folder times. Distinct stamps make any swapped time show in the snapshot.
    for (const auto* folder : {"a/b", "a", "empty", "private", "readonly", ""}) {
        setTimes(src_ / folder, stamp, stamp);
        stamp += 1000;
    }
    EXPECT_EQ(run({"/MIR"}), 3) << log_;
    EXPECT_EQ(snapshot(src_), snapshot(dst_));
    EXPECT_EQ(mtimeOf(dst_), mtimeOf(src_));
    EXPECT_EQ(run({"/MIR"}), 0) << log_;  // nothing left to do
    // Without A and T a folder keeps the mode and time it has.
    fs::remove_all(dst_);
    EXPECT_EQ(run({"/MIR", "/COPY:D"}), 1) << log_;
    EXPECT_NE(fs::status(dst_ / "readonly").permissions(), fs::perms(0555));
    EXPECT_NE(mtimeOf(dst_ / "a"), mtimeOf(src_ / "a"));
}

// The purge guard hands its listings to the copy pass while they fit its budget; past it
// the copy pass reads the folders itself. Both must give the same mirror.
TEST_F(TreeSyncTest, MirrorIsTheSameWhateverTheGuardKeepsForTheCopyPass) {
    // Six folders each hold an unchanged file, a newer file of equal size and a lonely file in a
    // subfolder, with an extra seeded in each destination folder. A large, a small and a zero
    // budget must all give copies plus extras, and the same tree.
    for (int folder = 0; folder < 6; ++folder) {
        std::string name = "f" + std::to_string(folder);
        writeFile(src_ / name / "same", "s", 1000);
        writeFile(src_ / name / "changed", "new", 2000);
        writeFile(src_ / name / "sub/new", "n");
    }
    auto mirror = [&](std::size_t budget) {
        fs::remove_all(dst_);
        for (int folder = 0; folder < 6; ++folder) {
            std::string name = "f" + std::to_string(folder);
            writeFile(dst_ / name / "same", "s", 1000);
            writeFile(dst_ / name / "changed", "old", 1500);
            writeFile(dst_ / name / "extra", "x");
        }
        Options options =
            parseCommandLine({src_.string(), dst_.string(), "/MIR", "/LOG:" + logPath_.string()});
        options.guardListingBytes = budget;
        int code = Job(options).run();
        log_ = readFile(logPath_);
        return code;
    };
    for (std::size_t budget : {std::size_t{64} << 20, std::size_t{2000}, std::size_t{0}}) {
        EXPECT_EQ(mirror(budget), 3) << budget << "\n" << log_;
        EXPECT_EQ(snapshot(src_), snapshot(dst_)) << budget;
        // A follow-up /MIR at the default budget must find nothing left to do after each budget.
        EXPECT_EQ(run({"/MIR"}), 0) << budget << "\n" << log_;
    }
}

// /MOV deletes only the source files it copied: "same" needs no copy and stays, and sub is
// untouched without a subdirectory switch. /MOVE /E also removes the moved folder, and the "new"
// moved earlier now counts as a destination extra, giving 3.
TEST_F(TreeSyncTest, MoveDeletesOnlyWhatWasCopied) {
    writeFile(src_ / "new", "n");
    writeFile(src_ / "same", "s", 1000);
    writeFile(dst_ / "same", "s", 1000);
    writeFile(src_ / "sub/inner", "i");
    EXPECT_EQ(run({"/MOV"}), 1) << log_;
    EXPECT_EQ(listTree(src_), (std::vector<std::string>{"same", "sub", "sub/inner"}));
    EXPECT_EQ(readFile(dst_ / "new"), "n");

    EXPECT_EQ(run({"/MOVE", "/E"}), 3) << log_;  // "new" is an extra now
    EXPECT_EQ(listTree(src_), (std::vector<std::string>{"same"}));
    EXPECT_EQ(readFile(dst_ / "sub/inner"), "i");
}

// Under the Linux mapping only H (leading dot) and R (no write bits) can be present, so /IA:RS
// selects just as /IA:R does, and /A and /M select nothing. The log check after the loop reads the
// last run, /M.
TEST_F(TreeSyncTest, AttributeSwitchesUseTheLinuxMapping) {
    writeFile(src_ / ".hidden", "h");
    writeFile(src_ / "readonly", "r");
    writeFile(src_ / "plain", "p");
    fs::permissions(src_ / "readonly", fs::perms(0444));
    struct Case {
        std::vector<std::string> switches;
        std::vector<std::string> tree;
    };
    const std::vector<Case> cases{
        {{"/XA:H"}, {"plain", "readonly"}},
        {{"/IA:R"}, {"readonly"}},
        {{"/IA:RS"}, {"readonly"}},
        {{"/IA:H", "/XA:R"}, {".hidden"}},
        {{"/A"}, {}},
        {{"/M"}, {}},
    };
    for (const auto& c : cases) {
        fs::remove_all(dst_);
        run(c.switches);
        EXPECT_EQ(listTree(dst_), c.tree) << log_;
    }
    EXPECT_NE(log_.find("no archive attribute"), std::string::npos) << log_;

    fs::remove_all(dst_);
    // /A+:R clears every write bit on the copy, and /A-:R gives owner write back.
    run({"/A+:R", "/IF", "plain"});
    EXPECT_EQ(fs::status(dst_ / "plain").permissions() & fs::perms(0222), fs::perms::none);
    fs::remove_all(dst_);
    run({"/A-:R", "/IF", "readonly"});
    EXPECT_NE(fs::status(dst_ / "readonly").permissions() & fs::perms::owner_write,
              fs::perms::none);
}

// D alone copies the bytes but does not carry the source time. With O in the flags the copy is
// still owned by the user running the test, and the log mentions /COPY:U.
TEST_F(TreeSyncTest, CopyFlagsChooseTheMetadata) {
    writeFile(src_ / "f", "data", 1234567);
    fs::permissions(src_ / "f", fs::perms(0640));
    run({"/COPY:DAT"});
    EXPECT_EQ(mtimeOf(dst_ / "f"), 1234567);
    EXPECT_EQ(fs::status(dst_ / "f").permissions(), fs::perms(0640));
    fs::remove_all(dst_);
    run({"/COPY:D"});
    EXPECT_EQ(readFile(dst_ / "f"), "data");
    EXPECT_NE(mtimeOf(dst_ / "f"), 1234567);
    fs::remove_all(dst_);
    run({"/COPY:DATSOU"});
    EXPECT_NE(log_.find("/COPY:U"), std::string::npos) << log_;
    struct stat st {};
    ASSERT_EQ(::stat((dst_ / "f").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, ::geteuid());
}

// A POSIX access ACL in its extended-attribute form: owner rw, user 1234 r, group r,
// mask r, other none.
std::string sampleAcl() {
    // The data is laid out as a 4-byte header and five 8-byte entries, each a 2-byte tag, a 2-byte
    // permission and a 4-byte id: 44 bytes in all, in host byte order.
    std::string acl;
    auto put32 = [&](std::uint32_t v) { acl.append(reinterpret_cast<const char*>(&v), 4); };
    auto put16 = [&](std::uint16_t v) { acl.append(reinterpret_cast<const char*>(&v), 2); };
    put32(2);
    for (auto [tag, perm, id] :
         {std::tuple{1, 6, ~0u}, std::tuple{2, 4, 1234u}, std::tuple{4, 4, ~0u},
          std::tuple{0x10, 4, ~0u}, std::tuple{0x20, 0, ~0u}}) {
        put16(static_cast<std::uint16_t>(tag));
        put16(static_cast<std::uint16_t>(perm));
        put32(id);
    }
    return acl;
}

// The test is skipped on file systems that refuse the attribute. Otherwise the ACL must be absent
// after /COPY:DAT and copied byte for byte once S is added.
TEST_F(TreeSyncTest, CopySecurityCarriesTheAccessControlList) {
    writeFile(src_ / "f", "data");
    auto acl = sampleAcl();
    if (::setxattr((src_ / "f").c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) !=
        0) {
        GTEST_SKIP() << "no POSIX ACLs on this file system";
    }
    char buffer[256];
    run({"/COPY:DAT"});
    EXPECT_LT(::getxattr((dst_ / "f").c_str(), "system.posix_acl_access", buffer, sizeof buffer),
              0);
    fs::remove_all(dst_);
    run({"/COPY:DATS"});
    auto length =
        ::getxattr((dst_ / "f").c_str(), "system.posix_acl_access", buffer, sizeof buffer);
    ASSERT_GT(length, 0);
    EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(length)), acl);
}

// Runs at a fixed now: tiny has 1 byte and big 1000, ancient is 400 days old and fresh an hour,
// and unread was last read 100 days ago though written 5 days ago. Size limits are inclusive.
// /MINAGE:1 drops fresh, and /MAXLAD:30 reads access times, dropping unread and ancient. The
// date-form limits name a day before every file, so MINAGE drops all files and MAXAGE keeps all.
TEST_F(TreeSyncTest, SizeAndAgeLimits) {
    const std::int64_t now = 1'700'000'000;
    const std::int64_t day = 86400;
    writeFile(src_ / "tiny", "1", now - 5 * day);
    writeFile(src_ / "big", std::string(1000, 'b'), now - 5 * day);
    writeFile(src_ / "ancient", "12345", now - 400 * day);
    writeFile(src_ / "fresh", "12345", now - 3600);
    writeFile(src_ / "unread", "12345", now - 5 * day);
    setTimes(src_ / "unread", now - 100 * day, now - 5 * day);
    struct Case {
        std::vector<std::string> switches;
        std::vector<std::string> tree;
    };
    const std::vector<Case> cases{
        {{"/MAX:100"}, {"ancient", "fresh", "tiny", "unread"}},
        {{"/MIN:2"}, {"ancient", "big", "fresh", "unread"}},
        // The limits themselves are inside: a file of exactly n bytes is copied.
        {{"/MAX:1000"}, {"ancient", "big", "fresh", "tiny", "unread"}},
        {{"/MAX:999"}, {"ancient", "fresh", "tiny", "unread"}},
        {{"/MIN:1000"}, {"big"}},
        {{"/MIN:1001"}, {}},
        {{"/MAXAGE:30"}, {"big", "fresh", "tiny", "unread"}},
        {{"/MINAGE:1"}, {"ancient", "big", "tiny", "unread"}},
        {{"/MAXLAD:30"}, {"big", "fresh", "tiny"}},
        {{"/MINAGE:19700101"}, {}},
        {{"/MAXAGE:19700101"}, {"ancient", "big", "fresh", "tiny", "unread"}},
    };
    for (const auto& c : cases) {
        fs::remove_all(dst_);
        runAt(now, c.switches);
        EXPECT_EQ(listTree(dst_), c.tree) << c.switches[0] << "\n" << log_;
    }
}

// A trailing pattern after the two paths selects files. A bare /XD name excludes cache at every
// depth, while a full source path excludes only the top one. Folders holding no selected file are
// not created, even with /S.
TEST_F(TreeSyncTest, NameFiltersTakeNamesWildcardsAndFullPaths) {
    writeFile(src_ / "a.txt", "a");
    writeFile(src_ / "b.doc", "b");
    writeFile(src_ / "sub/c.txt", "c");
    writeFile(src_ / "cache/d.txt", "d");
    writeFile(src_ / "sub/cache/e.txt", "e");
    const std::string full = src_.string();
    struct Case {
        std::vector<std::string> switches;
        std::vector<std::string> tree;
    };
    const std::vector<Case> cases{
        {{"*.txt", "/S"},
         {"a.txt", "cache", "cache/d.txt", "sub", "sub/c.txt", "sub/cache", "sub/cache/e.txt"}},
        {{"/S", "/IF", "?.doc"}, {"b.doc"}},
        {{"/S", "/XD", "cache"}, {"a.txt", "b.doc", "sub", "sub/c.txt"}},
        {{"/S", "/XD", full + "/cache"},
         {"a.txt", "b.doc", "sub", "sub/c.txt", "sub/cache", "sub/cache/e.txt"}},
        {{"/S", "/XF", full + "/sub/c.txt", "*.doc", "/XD", "cache"}, {"a.txt"}},
    };
    for (const auto& c : cases) {
        fs::remove_all(dst_);
        run(c.switches);
        EXPECT_EQ(listTree(dst_), c.tree) << log_;
    }
}

// The destination folder survives /MIR with its content, and the run reports bit 4 only.
TEST_F(TreeSyncTest, FileFacingAFolderIsAMismatchAndLeftAlone) {
    writeFile(src_ / "thing", "file");
    writeFile(dst_ / "thing/inside", "keep");
    EXPECT_EQ(run({"/MIR"}), 4) << log_;
    EXPECT_EQ(readFile(dst_ / "thing/inside"), "keep");
    EXPECT_NE(log_.find("*Mismatch"), std::string::npos);
}

// Each 3 MiB file has its own fill letter and a trailing digit, so swapped, truncated or mixed
// output fails the comparison.
TEST_F(TreeSyncTest, ParallelCopiesOfLargeFilesAreComplete) {
    for (int i = 0; i < 4; ++i) {
        std::string content(3 << 20, static_cast<char>('a' + i));
        content += std::to_string(i);
        writeFile(src_ / ("big" + std::to_string(i)), content);
    }
    EXPECT_EQ(run({}), 1) << log_;
    for (int i = 0; i < 4; ++i) {
        auto name = "big" + std::to_string(i);
        EXPECT_EQ(readFile(dst_ / name), readFile(src_ / name));
    }
}

}  // namespace
}  // namespace zantrel::engine::test
