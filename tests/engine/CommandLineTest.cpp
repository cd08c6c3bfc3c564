/*
 * Tests the copy engine's command-line parser. Every switch the task scripts write must parse in
 * any order and letter case, each switch must set its option value, and bad input must raise a
 * UsageError whose message names the offending token. It also checks that runTrawlex exits with 16
 * on a usage error before creating the destination or the log. The help text must name each switch
 * and the path rule.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "CommandLine.h"
#include "HelpText.h"
#include "Job.h"
#include "UsageError.h"

namespace zantrel::engine {
namespace {

// The two fixed folders fill the positional slots, so each case supplies only what follows them.
Options parse(std::vector<std::string> tail) {
    std::vector<std::string> args{"/data/src", "/data/dst"};
    args.insert(args.end(), tail.begin(), tail.end());
    return parseCommandLine(args);
}

// Every switch the option texts can hold, as the task scripts write them.
const std::vector<std::string> kEverySwitch{"/IF",
                                            "/IS",
                                            "/IT",
                                            "/A",
                                            "/M",
                                            "/IA:RHEACTSNO",
                                            "/XF",
                                            "/XC",
                                            "/XN",
                                            "/XO",
                                            "/XX",
                                            "/XL",
                                            "/XA:RHEACTSNO",
                                            "/MAX:10",
                                            "/MIN:10",
                                            "/MAXAGE:10",
                                            "/MINAGE:20240131",
                                            "/MAXLAD:1899",
                                            "/MINLAD:19991231",
                                            "/XD",
                                            "/XJ",
                                            "/S",
                                            "/E",
                                            "/PURGE",
                                            "/MIR",
                                            "/LEV:1",
                                            "/Z",
                                            "/B",
                                            "/ZB",
                                            "/COPY:DATSOU",
                                            "/MOV",
                                            "/MOVE",
                                            "/A+:RHATSN",
                                            "/A-:RHATSN",
                                            "/256",
                                            "/FAT",
                                            "/FFT",
                                            "/MON:1",
                                            "/MOT:1",
                                            "/RH:2200-0600",
                                            "/PF",
                                            "/IPG:1",
                                            "/LOG+:/tmp/x.log",
                                            "/LOG:/tmp/x.log",
                                            "/TEE",
                                            "/X",
                                            "/V",
                                            "/TS",
                                            "/FP",
                                            "/NS",
                                            "/NC",
                                            "/NFL",
                                            "/NDL",
                                            "/NP",
                                            "/ETA",
                                            "/NJH",
                                            "/NJS",
                                            "/R:1000000",
                                            "/W:30",
                                            "/TBD",
                                            "/MAXDEL:5000",
                                            "/PURGEALL",
                                            "/L"};

TEST(CommandLine, AcceptsEverySwitchInAnyOrderAndCase) {
    EXPECT_NO_THROW(parse(kEverySwitch));
    std::vector<std::string> reversed(kEverySwitch.rbegin(), kEverySwitch.rend());
    EXPECT_NO_THROW(parse(reversed));
    std::vector<std::string> lowered;
    // token is a copy lowered in place, and lowered.size() is its index, so each lowered token is
    // compared with its own original spelling.
    for (auto token : kEverySwitch) {
        for (auto& c : token) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        // Each spelling means the same: the parsed options are equal, not merely accepted.
        EXPECT_EQ(parse({token}), parse({kEverySwitch[lowered.size()]})) << token;
        lowered.push_back(token);
    }
    EXPECT_EQ(parse(lowered), parse(kEverySwitch));
    // Without this check, an equality that held for any options would make the comparisons above
    // prove nothing.
    EXPECT_NE(parse({"/mir"}), parse({}));  // the comparison sees a switch at all
}

TEST(CommandLine, GivesEachSwitchItsValue) {
    struct Case {
        std::vector<std::string> tail;
        std::function<bool(const Options&)> check;
    };
    // Each case pairs a tail with a predicate on the parsed options; the empty tail checks the
    // defaults of 1000000 retries and a 30-second wait.
    const std::vector<Case> cases{
        {{"/mir"}, [](const Options& o) { return o.mirror && o.purges() && o.recurse(); }},
        {{"/r:3", "/W:0"}, [](const Options& o) { return o.retries == 3 && o.waitSeconds == 0; }},
        {{}, [](const Options& o) { return o.retries == 1000000 && o.waitSeconds == 30; }},
        {{"/LOG+:/var/log/a b.log"},
         [](const Options& o) { return o.logAppend && o.logPath == "/var/log/a b.log"; }},
        {{"/LOG+:/x", "/LOG:/y"},
         [](const Options& o) { return !o.logAppend && o.logPath == "/y"; }},
        {{"/ia:rh"}, [](const Options& o) { return o.includeAttributes == "RH"; }},
        {{"/copy:dt"}, [](const Options& o) { return o.copies('D') && !o.copies('A'); }},
        {{"/MAXAGE:20240229"},
         [](const Options& o) {
             // 20240229 is a real leap day, and the date is kept as that number.
             return o.maxAge && o.maxAge->isDate() && o.maxAge->value == 20240229;
         }},
        {{"/MINAGE:1899"}, [](const Options& o) { return o.minAge && !o.minAge->isDate(); }},
        {{"/RH:2200-0600"},
         [](const Options& o) {
             // 22:00 is 22 × 60 = 1320 minutes and 06:00 is 360, so the window wraps past midnight
             // with its end below its start.
             return o.runHours && o.runHours->startMinute == 1320 && o.runHours->endMinute == 360;
         }},
        {{"*.txt", "/home/me/a.doc", "/S", "/IF", "b?"},
         [](const Options& o) {
             // Bare tokens become file specs even between switches. A slash-led token holding a
             // further slash counts as a path, so /home/me/a.doc is a spec while a bare /home is
             // an unknown switch.
             return o.fileSpecs == std::vector<std::string>{"*.txt", "/home/me/a.doc", "b?"};
         }},
        {{"/XF", "*.tmp", "/home/me/src/x.bak", "/XD", "/home/me/src/cache", "cache2/", "/E"},
         [](const Options& o) {
             // /XF and /XD each collect the following non-switch tokens until the next switch, so
             // cache2/ joins the excluded directories, and /S/ in the next case is a directory,
             // not /S.
             return o.excludeFiles == std::vector<std::string>{"*.tmp", "/home/me/src/x.bak"} &&
                    o.excludeDirs == std::vector<std::string>{"/home/me/src/cache", "cache2/"} &&
                    o.emptySubdirectories;
         }},
        {{"/XD", "/S/"},
         [](const Options& o) { return o.excludeDirs.size() == 1 && !o.subdirectories; }},
        {{"/maxdel:0", "/PurgeAll"},
         [](const Options& o) { return o.maxDeletes == 0u && o.purgeAll; }},
        {{"/MIR"}, [](const Options& o) { return !o.maxDeletes && !o.purgeAll; }},
        {{"-dashed", "/l"},
         [](const Options& o) { return o.fileSpecs[0] == "-dashed" && o.listOnly; }},
    };
    // The tail is joined into one string so a failure names its case.
    for (const auto& c : cases) {
        std::string shown;
        for (const auto& t : c.tail) {
            shown += t + " ";
        }
        EXPECT_TRUE(c.check(parse(c.tail))) << shown;
    }
    // The folders come first; a switch in their place is an error, never a folder.
    EXPECT_THROW(parseCommandLine({"/E", "/MIR"}), UsageError);
    // A relative destination is accepted.
    EXPECT_EQ(parseCommandLine({"/data/", "relative/dst"}).destination, "relative/dst");
}

TEST(CommandLine, RejectsBadInputNamingTheToken) {
    // Each pair holds a tail and text the error must contain: unknown switches, missing or
    // malformed values, and out-of-range counts (/R:1000000 passes, 1000000000 fails). Also
    // covered are invalid dates, a seven-digit date, a reversed, equal or unseparated window, and
    // an empty log path.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        {{"/FOO"}, "/FOO"},
        {{"/home"}, "/home"},
        {{"/R:x"}, "/R:x"},
        {{"/R"}, "/R"},
        {{"/R:-1"}, "/R:-1"},
        {{"/R:1000000000"}, "/R:1000000000"},
        {{"/W:2000001"}, "/W:2000001"},
        {{"/E:1"}, "/E:1"},
        {{"/IA:RQ"}, "/IA:RQ"},
        {{"/A+:E"}, "/A+:E"},
        {{"/COPY:"}, "/COPY:"},
        {{"/MAXAGE:1900"}, "/MAXAGE:1900"},
        {{"/MAXAGE:20230229"}, "/MAXAGE:20230229"},
        {{"/MINLAD:2024011"}, "/MINLAD:2024011"},
        {{"/RH:2500-0100"}, "/RH:2500-0100"},
        {{"/RH:2200-2200"}, "/RH:2200-2200"},
        {{"/RH:22000600"}, "/RH:22000600"},
        {{"/LOG:"}, "/LOG:"},
    };
    for (const auto& [tail, token] : cases) {
        try {
            parse(tail);
            // ADD_FAILURE records the failure without stopping, so the remaining cases still run.
            ADD_FAILURE() << "accepted " << token;
        } catch (const UsageError& error) {
            EXPECT_NE(std::string(error.what()).find(token), std::string::npos) << error.what();
        }
    }
    // Zero folders, one folder, or a switch in the destination slot are all usage errors.
    EXPECT_THROW(parseCommandLine({}), UsageError);
    EXPECT_THROW(parseCommandLine({"/data/src"}), UsageError);
    EXPECT_THROW(parseCommandLine({"/data/src", "/MIR"}), UsageError);
    EXPECT_EQ(parseCommandLine({"/srv", "/data"}).destination, "/data");  // one-level folders
}

TEST(CommandLine, UsageErrorExitsWith16AndTouchesNothing) {
    // The process id in the name keeps separate test runs from sharing a directory.
    auto dir =
        std::filesystem::temp_directory_path() / ("trawlex-usage-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "src");
    auto log = dir / "run.log";
    int code = runTrawlex(
        {(dir / "src").string(), (dir / "dst").string(), "/MIR", "/BOGUS", "/LOG:" + log.string()});
    EXPECT_EQ(code, 16);
    // Neither the destination nor the log exists, so parsing failed before any file work started.
    EXPECT_FALSE(std::filesystem::exists(dir / "dst"));
    EXPECT_FALSE(std::filesystem::exists(log));
    std::filesystem::remove_all(dir);
}

TEST(CommandLine, HelpNamesEverySwitchAndThePathRule) {
    auto text = helpText();
    for (const auto& token : kEverySwitch) {
        // The value is cut off before searching: "/LOG+:/tmp/x.log" gives "/LOG+".
        auto name = token.substr(0, token.find(':'));
        EXPECT_NE(text.find(name), std::string::npos) << name;
    }
    // The help must show the path-rule example with a nested path.
    EXPECT_NE(text.find("/home/me/src/cache"), std::string::npos);
    EXPECT_TRUE(parse({"/?"}).help);
    // --help alone is accepted with no folders given.
    EXPECT_TRUE(parseCommandLine({"--help"}).help);
}

}  // namespace
}  // namespace zantrel::engine
