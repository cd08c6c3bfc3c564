/*
 * Tests how schedctl reads its command line, task paths and local times. parseInvocation takes a
 * command, at most one target and options in any order, and throws PlatformError whose text names
 * the offending word; parseTaskPath splits a backslash path into folder parts and a name;
 * parseLocalTime and formatLocalTime convert between text and times.
 */
#include "Invocation.h"

#include <gtest/gtest.h>

#include "PlatformError.h"
#include "TaskPath.h"
#include "TimeText.h"

namespace zantrel::schedctl {
namespace {

TEST(InvocationTest, ReadsCommandsTargetsAndOptionsInAnyOrder) {
    // --gen1 before the command and options after the target all end up in the same fields.
    auto next = parseInvocation({"--gen1", "next", "Backup", "--count", "3", "--from",
                                 "2030-01-01T00:00:00", "--root", "/s/"});
    EXPECT_EQ(next.command, Command::Next);
    EXPECT_EQ(next.target, "Backup");
    EXPECT_EQ(next.count, 3);
    EXPECT_EQ(next.from, "2030-01-01T00:00:00");
    EXPECT_EQ(next.root, "/s/");
    EXPECT_TRUE(next.firstGeneration);
    auto list = parseInvocation({"list"});
    EXPECT_EQ(list.command, Command::List);
    EXPECT_EQ(list.target, "");
    EXPECT_TRUE(parseInvocation({"create", "\\A\\B", "--replace"}).replace);
}

TEST(InvocationTest, BadCommandLinesNameWhatIsWrong) {
    // Each expected text is only a fragment of the message; an option valid for one command is
    // refused on another, naming the command it belongs to.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{}, "No command"},
        {{"frob"}, "\"frob\""},
        {{"show"}, "needs a TASK"},
        {{"show", "a", "b"}, "\"b\""},
        {{"next", "a", "--count", "0"}, "--count"},
        {{"next", "a", "--count", "x"}, "\"x\""},
        {{"list", "--count", "2"}, "belong to next"},
        {{"run", "a", "--replace"}, "belongs to create"},
        {{"list", "--root"}, "--root needs a value"},
    };
    for (const auto& [arguments, expected] : cases) {
        try {
            parseInvocation(arguments);
            ADD_FAILURE() << "accepted: " << expected;
        } catch (const platform::PlatformError& error) {
            EXPECT_NE(std::string(error.what()).find(expected), std::string::npos) << error.what();
        }
    }
}

TEST(InvocationTest, TaskPathsUseBackslashesAndBareNamesMeanTheRoot) {
    auto nested = parseTaskPath("\\Backups\\Daily\\My job");
    EXPECT_EQ(nested.folder, (std::vector<std::string>{"Backups", "Daily"}));
    EXPECT_EQ(nested.name, "My job");
    EXPECT_EQ(nested.folderPath(), "\\Backups\\Daily");
    // A bare name is a task in the root folder, whose folder path is a lone backslash.
    auto bare = parseTaskPath("Backup");
    EXPECT_TRUE(bare.folder.empty());
    EXPECT_EQ(bare.folderPath(), "\\");
    EXPECT_EQ(bare.fullPath(), "\\Backup");
    // A path with no name, whether "\\" or empty, is refused.
    EXPECT_THROW(parseTaskPath("\\"), platform::PlatformError);
    EXPECT_THROW(parseTaskPath(""), platform::PlatformError);
}

TEST(InvocationTest, LocalTimesRoundTripAndBadOnesAreRefused) {
    auto time = parseLocalTime("2030-02-28T23:59:58");
    EXPECT_EQ(formatLocalTime(time), "2030-02-28T23:59:58");
    // A date alone means midnight, and std::nullopt formats as "-", the placeholder list prints.
    EXPECT_EQ(formatLocalTime(parseLocalTime("2030-03-01")), "2030-03-01T00:00:00");
    EXPECT_EQ(formatLocalTime(std::nullopt), "-");
    // February 30 does not exist, and a trailing Z is refused because these texts are local times.
    for (const char* text : {"2030-02-30T00:00:00", "tomorrow", "2030-01-01T00:00:00Z", ""}) {
        EXPECT_THROW(parseLocalTime(text), platform::PlatformError) << text;
    }
}

}  // namespace
}  // namespace zantrel::schedctl
