/*
 * Checks how engineArguments turns the task inputs and the include, exclude and copy option texts
 * into one engine argument string, and how SaveScriptToFileCmd writes the command and try-run
 * scripts. The fixture supplies a fresh work directory and default inputs, and argumentsFor wraps
 * plain line lists into option texts. The expected strings fix the order of the parts. Both
 * directories come first, quoted. Then come the include file list and switches, the exclude file
 * list and switches, the exclude directory list, and last the copy switches.
 */
#include "CommandScript.h"

#include <gtest/gtest.h>

#include "InitialTaskTexts.h"
#include "TaskFolderFixture.h"
#include "TaskTexts.h"
#include "TextFile.h"

namespace zantrel::scripts {
namespace {

using options::TaskText;
using options::TaskTexts;
using Lines = std::vector<std::string>;

class CommandScriptTest : public testing::TaskFolderTest {
  protected:
    // Only the lines are set, so each text keeps its default line-break state; the fixture's
    // inputs_ supply the directories and the log path.
    std::string argumentsFor(Lines include, Lines exclude, Lines copy) {
        TaskText includeText, excludeText, copyText;
        includeText.lines = std::move(include);
        excludeText.lines = std::move(exclude);
        copyText.lines = std::move(copy);
        return engineArguments(inputs_, includeText, excludeText, copyText);
    }
    // Builds the log switch as engineArguments writes it: the switch name, then the task's log
    // file path in double quotes.
    std::string logSwitch(const char* name) const {
        return std::string(name) + "\"" + paths().logFile + "\"";
    }
};

// The initial include and exclude texts add nothing, while the initial copy switches pass in their
// stored order with the log switch pointing at this task's log file.
TEST_F(CommandScriptTest, NewTaskArgumentsAreDirectoriesThenCopySwitches) {
    TaskTexts texts = options::InitialTaskTexts();
    EXPECT_EQ(engineArguments(inputs_, texts.mmoIncludeOptions, texts.mmoExcludeOptions,
                              texts.mmoCopyOptions),
              "\"/home/ana/Documents\" \"/media/backup/Documents\" /E /COPY:DAT /R:1000000 /W:30 " +
                  logSwitch("/LOG+:") + " /TEE /NJH /NP /NDL");
}

TEST_F(CommandScriptTest, ListsAndSwitchesAreSeparatePartsInFixedOrder) {
    // Header lines beginning with :: give nothing, and lines between a BEGIN and END marker become
    // the list switch followed by each entry in quotes. The output regroups the parts whatever the
    // input order: the /IF list comes before /IS, the /XF list before /XJ and /XO, and the /XD
    // list last.
    EXPECT_EQ(argumentsFor({"/IS", "::IF_BEGIN", "/IF", "a b", "x/", "::IF_END", "/A", "/IA:RH"},
                           {"/XJ", "::XD_BEGIN", "/XD", "d", "::XD_END", "/XO", "::XF_BEGING",
                            "/XF", "*.tmp", "::XF_END", "/MAXAGE:20240101", "/XA:H"},
                           {"::Copy Options"}),
              "\"/home/ana/Documents\" \"/media/backup/Documents\" /IF \"a b\" \"x/\" /IS /A "
              "/IA:RH /XF \"*.tmp\" /XJ /XO /MAXAGE:20240101 /XA:H /XD \"d\"");
}

TEST_F(CommandScriptTest, ListEntriesHoldingSwitchWordsArePassedOnlyAsQuotedEntries) {
    // Every switch word the include and exclude lines are tested for, inside a Linux path.
    for (std::string path :
         {"/data/ISOs/*.iso", "Projects/IT/*.doc", "/A", "/M", "/srv/IA:x", "/src/XCache",
          "/src/XNotes", "/src/XOld", "/src/XXL", "/src/XLarge", "/src/XA:b", "/v/MAX:1",
          "/v/MIN:2", "/v/MAXAGE:3", "/v/MINAGE:4", "/v/MAXLAD:5", "/v/MINLAD:6", "/src/XJunk"}) {
        // /XO comes out before the /XD list and /MIR last, although the exclude text puts /XO
        // between the two lists.
        EXPECT_EQ(argumentsFor({"::IF_BEGIN", "/IF", path, "::IF_END", "/IS"},
                               {"::XF_BEGING", "/XF", path, "::XF_END", "/XO", "::XD_BEGIN", "/XD",
                                path, "::XD_END"},
                               {"/MIR"}),
                  "\"/home/ana/Documents\" \"/media/backup/Documents\" /IF \"" + path +
                      "\" /IS /XF \"" + path + "\" /XO /XD \"" + path + "\" /MIR")
            << path;
    }
}

// As the expected string shows, each of the first three lines yields one flag (/XN, /XL, /XC),
// while the /XA:H and /XJ lines come out whole, trailing words included.
TEST_F(CommandScriptTest, ExcludeFlagLinesGiveOnlyTheirFirstSwitchValuedLinesGoWhole) {
    EXPECT_EQ(argumentsFor({}, {"/XO /XN", "/XL junk", "/MAX:5 /XC", "/XA:H x", "/XJ y"}, {}),
              "\"/home/ana/Documents\" \"/media/backup/Documents\" /XN /XL /XC /XA:H x /XJ y");
}

TEST_F(CommandScriptTest, CopyLinesAreTrimmedKeptOrSkippedAndTheLogPathIsAlwaysComputed) {
    struct Case {
        const char* name;
        Lines copy;
        std::string switches;  // after the two directories
    };
    // Copy lines are trimmed and matched as whole words. /E, /ETA, /X and /MOVE are kept, while
    // /XYZ and /FATX are dropped although they begin with kept switches. Any /LOG or /LOG+ line
    // gets the task's log path, whatever path it held.
    const Case cases[] = {
        {"header only gives no switches", {"::Copy Options"}, ""},
        {"no log line, no /LOG", {"/MIR", "/ZB"}, " /MIR /ZB"},
        {"placeholder becomes the real path", {"/LOG:%s"}, " " + logSwitch("/LOG:")},
        {"stale path is replaced", {"/LOG+:/elsewhere/Sync.log"}, " " + logSwitch("/LOG+:")},
        {"whole-line tests and trimming",
         {"  /E ", "/ETA", "/X", "/XYZ", "/FATX", "/MOVE", "junk"},
         " /E /ETA /X /MOVE"},
        {"every keep rule",
         {"/S",     "/PURGE", "/LEV:2", "/Z",   "/B",     "/COPY:DT", "/MOV",          "/A+:R",
          "/A-:H",  "/256",   "/FAT",   "/FFT", "/MON:1", "/MOT:2",   "/RH:0000-0100", "/PF",
          "/IPG:3", "/R:4",   "/W:5",   "/TBD", "/TEE",   "/V",       "/TS",           "/NS",
          "/NC",    "/NFL",   "/NDL",   "/FP",  "/NP",    "/NJH",     "/NJS"},
         " /S /PURGE /LEV:2 /Z /B /COPY:DT /MOV /A+:R /A-:H /256 /FAT /FFT /MON:1 /MOT:2 "
         "/RH:0000-0100 /PF /IPG:3 /R:4 /W:5 /TBD /TEE /V /TS /NS /NC /NFL /NDL /FP /NP /NJH "
         "/NJS"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(argumentsFor({}, {}, c.copy),
                  "\"/home/ana/Documents\" \"/media/backup/Documents\"" + c.switches)
            << c.name;
    }
}

// Directories are quoted without trimming or checks: the trailing slash and the blank stay, and an
// empty destination gives an empty quoted pair.
TEST_F(CommandScriptTest, DirectoriesAreQuotedAsTheyStand) {
    inputs_.sourceDirectory = "/home/ana/My Photos/";
    inputs_.destinationDirectory = "";
    EXPECT_EQ(argumentsFor({}, {}, {}), "\"/home/ana/My Photos/\" \"\"");
}

TEST_F(CommandScriptTest, TryRunScriptDiffersOnlyInLinesTwoAndThree) {
    TaskTexts texts = options::InitialTaskTexts();
    // Blank lines around /IS show that the save trims the option text in place.
    texts.mmoIncludeOptions = TaskText::fromString("\r\n/IS\r\n\r\n");
    SaveScriptToFileCmd(inputs_, texts);

    const TaskText command = readTextFile(paths().commandScript);
    const TaskText tryRun = readTextFile(paths().tryRunScript);
    ASSERT_EQ(command.lines.size(), 10u);
    ASSERT_EQ(tryRun.lines.size(), 10u);
    EXPECT_TRUE(command.endsWithLineBreak);
    EXPECT_EQ(command.lines[1],
              "@echo. The task is already running. Please wait until the task is finished.");
    EXPECT_EQ(tryRun.lines[1],
              "@echo. The task is already try running. Please wait until the task is finished.");
    // The third line starts with the quoted engine path under the program directory, followed by
    // the source.
    EXPECT_EQ(command.lines[2].rfind("\"/opt/zantrel/bin/Trawlex.exe\" \"/home/ana/Documents\"", 0),
              0u);
    // The try run adds /L at the end of the engine line; apart from the message line, every other
    // line matches.
    EXPECT_EQ(tryRun.lines[2], command.lines[2] + " /L");
    for (size_t i : {0, 3, 4, 5, 6, 7, 8, 9}) {
        EXPECT_EQ(tryRun.lines[i], command.lines[i]) << i;
    }
    EXPECT_EQ(command.lines[8], "ping -n 15 127.1>nul");

    // The option texts are left trimmed; their final line-break state stays.
    EXPECT_EQ(texts.mmoIncludeOptions.lines, Lines{"/IS"});
    // Trimming drops the blank lines but keeps the final line-break flag that fromString set.
    EXPECT_EQ(texts.mmoIncludeOptions.endsWithLineBreak, true);
    EXPECT_EQ(texts.mmoCopyOptions, options::InitialTaskTexts().mmoCopyOptions);
}

}  // namespace
}  // namespace zantrel::scripts
