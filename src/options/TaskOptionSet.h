#pragma once

#include <string>
#include <vector>

#include "CalendarDate.h"
#include "LetterSet.h"
#include "OptionEntries.h"

namespace zantrel::options {

// The options of one replication task: one entry per engine switch of the three option
// texts. A default-constructed set is in the cleared state, with 30 December 1899 in the
// date fields until UncheckOptions or DefaultOptions puts today there.
struct TaskOptionSet {
    // Include text.
    std::vector<std::string> includeFiles;     // /IF block
    bool includeSame = false;                  // /IS
    bool includeTweaked = false;               // /IT
    bool archiveOnly = false;                  // /A
    bool resetArchive = false;                 // /M
    LetterSet includeAttributes{"RHEACTSNO"};  // /IA:

    // Exclude text.
    std::vector<std::string> excludeFiles;           // /XF block
    bool excludeChanged = false;                     // /XC
    bool excludeNewer = false;                       // /XN
    bool excludeOlder = false;                       // /XO
    bool excludeExtra = false;                       // /XX
    bool excludeLonely = false;                      // /XL
    LetterSet excludeAttributes{"RHEACTSNO"};        // /XA:
    NumberOption maxSize{false, {10, kCountRange}};  // /MAX:
    NumberOption minSize{false, {10, kCountRange}};  // /MIN:
    AgeOption maxAge;                                // /MAXAGE:
    AgeOption minAge;                                // /MINAGE:
    AgeOption maxLastAccess;                         // /MAXLAD:
    AgeOption minLastAccess;                         // /MINLAD:
    std::vector<std::string> excludeDirectories;     // /XD block
    bool excludeJunctions = false;                   // /XJ

    // Copy text.
    CopyType copyType = CopyType::CustomCopy;                        // /MIR
    Subdirectories subdirectories = Subdirectories::IncludingEmpty;  // /E or /S
    bool purge = false;                                              // /PURGE
    NumberOption levels{false, {1, kCountRange}};                    // /LEV:
    bool restartable = false;                                        // /Z
    bool backup = false;                                             // /B
    bool restartableWithBackup = false;                              // /ZB
    LetterSet copyFlags{"DATSOU"};                                   // /COPY:
    bool moveFiles = false;                                          // /MOV
    bool moveFilesAndDirectories = false;                            // /MOVE
    LetterSet setAttributes{"RHATSN"};                               // /A+:
    LetterSet clearAttributes{"RHATSN"};                             // /A-:
    bool noLongPaths = false;                                        // /256
    bool fatNames = false;                                           // /FAT
    bool fatTimes = false;                                           // /FFT
    NumberOption monitorChanges{false, {1, kCountRange}};            // /MON:
    NumberOption monitorMinutes{false, {1, kCountRange}};            // /MOT:
    RunHoursOption runHours;                                         // /RH:
    bool perFileRunHours = false;                                    // /PF
    NumberOption interPacketGap{false, {1, kCountRange}};            // /IPG:
    LogMode log = LogMode::Append;                                   // /LOG+: or /LOG:
    bool tee = false;                                                // /TEE
    bool reportExtra = false;                                        // /X
    bool verbose = false;                                            // /V
    bool sourceTimestamps = false;                                   // /TS
    bool fullPaths = false;                                          // /FP
    bool noSizes = false;                                            // /NS
    bool noClasses = false;                                          // /NC
    bool noFileNames = false;                                        // /NFL
    bool noDirectoryNames = false;                                   // /NDL
    bool noProgress = false;                                         // /NP
    bool estimatedTime = false;                                      // /ETA
    bool noJobHeader = true;                                         // /NJH: on in both states
    bool noJobSummary = false;                                       // /NJS
    NumberField retries{1000000, kCountRange};                       // /R:
    NumberField wait{30, kWaitRange};                                // /W:
    bool waitForShares = false;                                      // /TBD

    // Every entry in its default state; `today` goes into the four date fields.
    void DefaultOptions(const CalendarDate& today);
    // Every entry in its cleared state; `today` goes into the four date fields.
    void UncheckOptions(const CalendarDate& today);

    bool operator==(const TaskOptionSet&) const = default;
};

}  // namespace zantrel::options
