/*
 * Checks the rules applied to a task's name and directories. These are the directory rule that
 * accepts or expands a path, field trimming, and the per-character key filters. They also include
 * the problem messages for unsafe values, and checkTaskDirectories, which trims, applies the rule
 * and checks the source before the destination.
 */
#include "TaskInputRules.h"

#include <gtest/gtest.h>

namespace zantrel::scripts {
namespace {

TEST(TaskInputRules, DirectoryRuleTable) {
    struct Case {
        const char* path;
        const char* home;
        std::optional<std::string> expected;
    };
    // Absolute paths, // shares and scheme paths are accepted as they stand, and a ~ or ~/ prefix
    // is joined to the home directory without doubling its trailing slash. Refused with nullopt
    // are ~name, ~ with an empty home, empty or relative paths, backslash and drive-letter forms,
    // and $ variables.
    const Case cases[] = {
        {"/", "/home/ana", "/"},
        {"/srv/data", "/home/ana", "/srv/data"},
        {"/srv/my data/", "/home/ana", "/srv/my data/"},
        {"//server/share", "/home/ana", "//server/share"},
        {"smb://server/team docs", "/home/ana", "smb://server/team docs"},
        {"~/Photos", "/home/ana", "/home/ana/Photos"},
        {"~/Photos", "/home/ana/", "/home/ana/Photos"},
        {"~", "/home/ana", "/home/ana"},
        {"~/", "/home/ana", "/home/ana/"},
        // Nothing else is expanded: the script runs without a shell.
        {"~ana/Photos", "/home/ana", std::nullopt},
        {"~/Photos", "", std::nullopt},
        {"", "/home/ana", std::nullopt},
        {"data", "/home/ana", std::nullopt},
        {"./data", "/home/ana", std::nullopt},
        {"\\data", "/home/ana", std::nullopt},
        {"\\\\server\\share", "/home/ana", std::nullopt},
        {"c:", "/home/ana", std::nullopt},
        {"c:\\data", "/home/ana", std::nullopt},
        {"$HOME/data", "/home/ana", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(applyDirectoryRule(c.path, c.home), c.expected)
            << "path \"" << c.path << "\" home \"" << c.home << "\"";
    }
}

TEST(TaskInputRules, TrimCutsBlanksAndControlCharactersOnly) {
    // Blanks, tabs and CR/LF are cut at both ends only; a blank-only field becomes empty.
    EXPECT_EQ(trimField("  \t Backup one \r\n"), "Backup one");
    EXPECT_EQ(trimField("   "), "");
    EXPECT_EQ(trimField("x"), "x");
}

TEST(TaskInputRules, KeyFilterKeepsSlashOnlyInDirectories) {
    for (char32_t blocked : U"*?\"<>|") {
        // Looping over the U string literal also visits its terminating zero, which is skipped.
        if (blocked == 0) {
            continue;
        }
        EXPECT_TRUE(isBlockedTaskNameCharacter(blocked));
        EXPECT_TRUE(isBlockedDirectoryCharacter(blocked));
    }
    // The slash is the one character tested here that is blocked in task names but allowed in
    // directories.
    EXPECT_TRUE(isBlockedTaskNameCharacter(U'/'));
    EXPECT_FALSE(isBlockedDirectoryCharacter(U'/'));
    for (char32_t allowed : {U'a', U' ', U'\\', U':', U'~', U'é', U'.'}) {
        EXPECT_FALSE(isBlockedTaskNameCharacter(allowed));
        EXPECT_FALSE(isBlockedDirectoryCharacter(allowed));
    }
}

TEST(TaskInputRules, UnsafeValuesAreRefusedNamingTheField) {
    EXPECT_EQ(taskNameInputProblem("Backup"), std::nullopt);
    for (const char* name : {".", "..", "a\"b", "a\nb", "a/b"}) {
        EXPECT_NE(taskNameInputProblem(name), std::nullopt) << name;
    }
    EXPECT_NE(taskNameInputProblem("a\"b")->find("Task name"), std::string::npos);

    EXPECT_EQ(directoryInputProblem(DirectoryField::Source, "Backup", "/srv/my data"),
              std::nullopt);
    auto quote = directoryInputProblem(DirectoryField::Destination, "Backup", "/srv/a\"b");
    ASSERT_TRUE(quote);
    EXPECT_NE(quote->find("Destination directory"), std::string::npos) << *quote;
    // A bad task name does not hide or replace the directory's own problem.
    auto lineBreak = directoryInputProblem(DirectoryField::Source, "..", "/srv/a\nb");
    ASSERT_TRUE(lineBreak);
    EXPECT_NE(lineBreak->find("Source directory"), std::string::npos) << *lineBreak;
    EXPECT_EQ(directoryInputProblem(DirectoryField::Source, "..", "/srv"), std::nullopt);
}

TEST(TaskInputRules, DirectoriesAreCheckedSourceFirstAndKeepWhatWasApplied) {
    // Both directories are invalid, but only the source is reported; its trimmed value is kept in
    // the result.
    auto both = checkTaskDirectories(" data ", "also bad", "Backup", "/home/ana");
    EXPECT_FALSE(both.accepted);
    EXPECT_EQ(both.failedField, DirectoryField::Source);
    EXPECT_EQ(both.message, "The source directory name is invalid!");
    EXPECT_EQ(both.source, "data");

    // The source is trimmed and expanded against the home directory; the destination is trimmed,
    // then refused as relative.
    auto destination = checkTaskDirectories(" ~/src ", "\tdst ", "Backup", "/home/ana");
    EXPECT_FALSE(destination.accepted);
    EXPECT_EQ(destination.failedField, DirectoryField::Destination);
    EXPECT_EQ(destination.message, "The destination directory name is invalid!");
    EXPECT_EQ(destination.source, "/home/ana/src");
    EXPECT_EQ(destination.destination, "dst");

    // A quote in an absolute path gets the unsafe-value message naming the field, not the
    // invalid-name message.
    auto unsafe = checkTaskDirectories("/src\"", "dst", "Backup", "/home/ana");
    EXPECT_FALSE(unsafe.accepted);
    EXPECT_NE(unsafe.message.find("Source directory"), std::string::npos) << unsafe.message;

    auto good = checkTaskDirectories("~/src", "//nas/backup ", "Backup", "/home/ana");
    EXPECT_TRUE(good.accepted);
    EXPECT_EQ(good.source, "/home/ana/src");
    EXPECT_EQ(good.destination, "//nas/backup");
}

}  // namespace
}  // namespace zantrel::scripts
