/*
 * Builds static tables that bind named editor controls to members of TaskOptionSet, and decides
 * when each control is enabled. Check boxes and choice buttons become CheckableControl entries
 * made by small templates, whose getter and setter lambdas reach a member through a
 * pointer-to-member. Some setters also adjust sibling members so that coupled options stay
 * consistent. Spin fields map to the NumberField inside an option, with a predicate for when the
 * field counts, and date pickers map to the CalendarDate of the four date options. Lookups scan
 * the tables by name, and isEnabled tries the date-option rules first, then a few fixed names,
 * then the number switches.
 */
#include "OptionControls.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <utility>

namespace zantrel::options {
namespace {

using S = TaskOptionSet;

// The member is a template argument, so the lambdas capture nothing and convert to the plain
// function pointers that CheckableControl holds.
template <bool S::*member>
CheckableControl flag(std::string_view name) {
    return {name, [](const S& s) { return s.*member; }, [](S& s, bool on) { s.*member = on; }};
}

// Makes one check box for a single letter. The control reads as on while the LetterSet has that
// letter, and it changes only that letter through set(letter, on).
template <LetterSet S::*member, char letter>
CheckableControl letterFlag(std::string_view name) {
    return {name, [](const S& s) { return (s.*member).has(letter); },
            [](S& s, bool on) { (s.*member).set(letter, on); }};
}

// Only the switch of a number option: the setter touches `on` alone, so the number that the spin
// control edits is kept while the switch is off.
template <NumberOption S::*member>
CheckableControl numberFlag(std::string_view name) {
    return {name, [](const S& s) { return (s.*member).on; },
            [](S& s, bool on) { (s.*member).on = on; }};
}

// The same for the date options: the flag leaves choice, days and date untouched.
template <AgeOption S::*member>
CheckableControl ageFlag(std::string_view name) {
    return {name, [](const S& s) { return (s.*member).on; },
            [](S& s, bool on) { (s.*member).on = on; }};
}

// One of the two choice buttons of a date option. It reads as on while the option's choice equals
// `choice`.
template <AgeOption S::*member, AgeChoice choice>
CheckableControl ageChoice(std::string_view name) {
    return {name, [](const S& s) { return (s.*member).choice == choice; },
            [](S& s, bool on) {
                // Turning the button off is ignored; only turning on its sibling changes the
                // choice. Since choice has two values, exactly one button of the pair reads as on.
                if (on) {
                    (s.*member).choice = choice;
                }
            }};
}

// Turning one of the members on turns the others of its group off.
template <bool S::*member, bool S::*other1, bool S::*other2 = nullptr>
CheckableControl exclusiveFlag(std::string_view name) {
    return {name, [](const S& s) { return s.*member; },
            [](S& s, bool on) {
                s.*member = on;
                // Turning a member off touches no other member, so every member of the group may
                // be off at once.
                if (on) {
                    s.*other1 = false;
                    // For two-member groups other2 defaults to nullptr; if constexpr then drops
                    // this assignment, so the null member pointer is never used.
                    if constexpr (other2 != nullptr) {
                        s.*other2 = false;
                    }
                }
            }};
}

// Every checkable control in one table. std::array deduces its size from the initializers, and
// findCheckable returns the first entry with a matching name, so a repeated name would hide any
// later entry.
const std::array kCheckables = {
    // Include pages.
    flag<&S::includeSame>("chk_IncludeSame"),
    flag<&S::includeTweaked>("chk_IncludeTweeked"),
    CheckableControl{"chk_Copy_A", [](const S& s) { return s.archiveOnly; },
                     [](S& s, bool on) {
                         s.archiveOnly = on;
                         // Clearing archive-only also clears reset-archive, while turning it on
                         // leaves reset-archive as it was; isEnabled likewise disables chk_Copy_M
                         // while archiveOnly is off.
                         s.resetArchive = s.resetArchive && on;
                     }},
    flag<&S::resetArchive>("chk_Copy_M"),
    letterFlag<&S::includeAttributes, 'R'>("chk_IAR"),
    letterFlag<&S::includeAttributes, 'H'>("chk_IAH"),
    letterFlag<&S::includeAttributes, 'E'>("chk_IAE"),
    letterFlag<&S::includeAttributes, 'A'>("chk_IAA"),
    letterFlag<&S::includeAttributes, 'C'>("chk_IAC"),
    letterFlag<&S::includeAttributes, 'T'>("chk_IAT"),
    letterFlag<&S::includeAttributes, 'S'>("chk_IAS"),
    letterFlag<&S::includeAttributes, 'N'>("chk_IAN"),
    letterFlag<&S::includeAttributes, 'O'>("chk_IAO"),
    // Exclude pages.
    letterFlag<&S::excludeAttributes, 'R'>("cb_XAR"),
    letterFlag<&S::excludeAttributes, 'H'>("cb_XAH"),
    letterFlag<&S::excludeAttributes, 'E'>("cb_XAE"),
    letterFlag<&S::excludeAttributes, 'A'>("cb_XAA"),
    letterFlag<&S::excludeAttributes, 'C'>("cb_XAC"),
    letterFlag<&S::excludeAttributes, 'T'>("cb_XAT"),
    letterFlag<&S::excludeAttributes, 'S'>("cb_XAS"),
    letterFlag<&S::excludeAttributes, 'N'>("cb_XAN"),
    letterFlag<&S::excludeAttributes, 'O'>("cb_XAO"),
    flag<&S::excludeChanged>("cb_XC"),
    flag<&S::excludeNewer>("cb_XN"),
    flag<&S::excludeOlder>("cb_XO"),
    flag<&S::excludeExtra>("cb_XX"),
    flag<&S::excludeLonely>("cb_XL"),
    numberFlag<&S::maxSize>("cb_MAX"),
    numberFlag<&S::minSize>("cb_MIN"),
    ageFlag<&S::maxAge>("cb_MAXAGE"),
    ageChoice<&S::maxAge, AgeChoice::Days>("rb_MAXAGE1"),
    ageChoice<&S::maxAge, AgeChoice::Date>("rb_MAXAGE2"),
    ageFlag<&S::minAge>("cb_MINAGE"),
    ageChoice<&S::minAge, AgeChoice::Days>("rb_MINAGE1"),
    ageChoice<&S::minAge, AgeChoice::Date>("rb_MINAGE2"),
    ageFlag<&S::maxLastAccess>("cb_MAXLAD"),
    ageChoice<&S::maxLastAccess, AgeChoice::Days>("rb_MAXLAD1"),
    ageChoice<&S::maxLastAccess, AgeChoice::Date>("rb_MAXLAD2"),
    ageFlag<&S::minLastAccess>("cb_MINLAD"),
    ageChoice<&S::minLastAccess, AgeChoice::Days>("rb_MINLAD1"),
    ageChoice<&S::minLastAccess, AgeChoice::Date>("rb_MINLAD2"),
    flag<&S::excludeJunctions>("cb_XJ"),
    // Copy pages.
    CheckableControl{"rb_SE", [](const S& s) { return s.copyType == CopyType::CustomCopy; },
                     [](S& s, bool on) {
                         // rb_SE and rb_MIR share copyType, so only turning a button on changes
                         // it, and one of the two always reads as on.
                         if (on) {
                             s.copyType = CopyType::CustomCopy;
                         }
                     }},
    CheckableControl{"rb_MIR", [](const S& s) { return s.copyType == CopyType::Mirror; },
                     [](S& s, bool on) {
                         if (on) {
                             s.copyType = CopyType::Mirror;
                         }
                     }},
    CheckableControl{"rb_E",
                     [](const S& s) { return s.subdirectories == Subdirectories::IncludingEmpty; },
                     [](S& s, bool on) {
                         // The subdirectory choice of Custom Copy. isEnabled disables these
                         // buttons while copyType is Mirror, and the stored choice stays.
                         if (on) {
                             s.subdirectories = Subdirectories::IncludingEmpty;
                         }
                     }},
    CheckableControl{"rb_S",
                     [](const S& s) { return s.subdirectories == Subdirectories::ExcludingEmpty; },
                     [](S& s, bool on) {
                         if (on) {
                             s.subdirectories = Subdirectories::ExcludingEmpty;
                         }
                     }},
    flag<&S::purge>("chk_PURGE"),
    numberFlag<&S::levels>("cb_LEV"),
    exclusiveFlag<&S::restartable, &S::backup, &S::restartableWithBackup>("cb_CopyMode_Z"),
    exclusiveFlag<&S::backup, &S::restartable, &S::restartableWithBackup>("cb_CopyMode_B"),
    exclusiveFlag<&S::restartableWithBackup, &S::restartable, &S::backup>("cb_CopyMode_ZB"),
    letterFlag<&S::copyFlags, 'D'>("COPY_D"),
    letterFlag<&S::copyFlags, 'A'>("COPY_A"),
    letterFlag<&S::copyFlags, 'T'>("COPY_T"),
    letterFlag<&S::copyFlags, 'S'>("COPY_S"),
    letterFlag<&S::copyFlags, 'O'>("COPY_O"),
    letterFlag<&S::copyFlags, 'U'>("COPY_U"),
    exclusiveFlag<&S::moveFiles, &S::moveFilesAndDirectories>("chk_MOV"),
    exclusiveFlag<&S::moveFilesAndDirectories, &S::moveFiles>("chk_MOVE"),
    letterFlag<&S::setAttributes, 'R'>("cb_A_R"),
    letterFlag<&S::setAttributes, 'A'>("cb_A_A"),
    letterFlag<&S::setAttributes, 'S'>("cb_A_S"),
    letterFlag<&S::setAttributes, 'H'>("cb_A_H"),
    letterFlag<&S::setAttributes, 'N'>("cb_A_N"),
    letterFlag<&S::setAttributes, 'T'>("cb_A_T"),
    letterFlag<&S::clearAttributes, 'R'>("cb_A_R_"),
    letterFlag<&S::clearAttributes, 'A'>("cb_A_A_"),
    letterFlag<&S::clearAttributes, 'H'>("cb_A_H_"),
    letterFlag<&S::clearAttributes, 'S'>("cb_A_S_"),
    letterFlag<&S::clearAttributes, 'N'>("cb_A_N_"),
    letterFlag<&S::clearAttributes, 'T'>("cb_A_T_"),
    flag<&S::fatTimes>("chk_FFT"),
    flag<&S::fatNames>("cb_FAT"),
    flag<&S::noLongPaths>("cb_256"),
    numberFlag<&S::monitorChanges>("cb_MON"),
    numberFlag<&S::monitorMinutes>("cb_MOT"),
    CheckableControl{"cb_RH", [](const S& s) { return s.runHours.on; },
                     [](S& s, bool on) {
                         // Unchecking run hours also drops per-file checks; checking it leaves
                         // perFileRunHours alone.
                         s.runHours.on = on;
                         s.perFileRunHours = s.perFileRunHours && on;
                     }},
    CheckableControl{"cb_PF", [](const S& s) { return s.perFileRunHours; },
                     [](S& s, bool on) {
                         // This is the reverse coupling: checking cb_PF forces run hours on, as
                         // the /PF rule does when reading. Unchecking cb_PF leaves run hours on.
                         s.perFileRunHours = on;
                         s.runHours.on = s.runHours.on || on;
                     }},
    numberFlag<&S::interPacketGap>("cb_IPG"),
    flag<&S::waitForShares>("cb_TBD"),
    // Logging page.
    CheckableControl{"rb_LOGPLUS", [](const S& s) { return s.log == LogMode::Append; },
                     [](S& s, bool on) {
                         // Append and overwrite share s.log; as with the other choice pairs,
                         // turning a button off does nothing.
                         if (on) {
                             s.log = LogMode::Append;
                         }
                     }},
    CheckableControl{"rb_LOG", [](const S& s) { return s.log == LogMode::Overwrite; },
                     [](S& s, bool on) {
                         if (on) {
                             s.log = LogMode::Overwrite;
                         }
                     }},
    flag<&S::tee>("cb_TEE"),
    flag<&S::reportExtra>("cb_X"),
    flag<&S::verbose>("cb_V"),
    flag<&S::sourceTimestamps>("cb_TS"),
    flag<&S::fullPaths>("cb_FP"),
    flag<&S::noDirectoryNames>("cb_NDL"),
    flag<&S::noFileNames>("cb_NFL"),
    flag<&S::noClasses>("cb_NC"),
    flag<&S::noSizes>("cb_NS"),
    flag<&S::noProgress>("cb_NP"),
    flag<&S::estimatedTime>("cb_ETA"),
    flag<&S::noJobHeader>("cb_NJH"),
    flag<&S::noJobSummary>("cb_NJS"),
};

// A spin field over a NumberOption's number. It counts, that is, it is validated and written, only
// while the option's switch is on.
template <NumberOption S::*member>
SpinControl optionSpin(std::string_view name, std::string_view label, int node) {
    return {name, label, node, [](S& s) -> NumberField& { return (s.*member).number; },
            [](const S& s) { return (s.*member).on; }};
}

// The day-count field of a date option, always on node 10. It counts only while the option is on
// and Days is chosen, so a chosen calendar date leaves the day count unchecked.
template <AgeOption S::*member>
SpinControl daySpin(std::string_view name, std::string_view label) {
    return {name, label, 10, [](S& s) -> NumberField& { return (s.*member).days; },
            [](const S& s) { return (s.*member).on && (s.*member).choice == AgeChoice::Days; }};
}

// se_R and se_W have no switch, so their predicate counts them for every option set.
const std::array kSpins = {
    optionSpin<&S::maxSize>("se_MAX", "Excludes files larger than (bytes)", 9),
    optionSpin<&S::minSize>("se_MIN", "Excludes files smaller than (bytes)", 9),
    daySpin<&S::maxAge>("se_MAXAGE", "Last Modified Date older than (days)"),
    daySpin<&S::minAge>("se_MINAGE", "Last Modified Date newer than (days)"),
    daySpin<&S::maxLastAccess>("se_MAXLAD", "Last Access Date older than (days)"),
    daySpin<&S::minLastAccess>("se_MINLAD", "Last Access Date newer than (days)"),
    optionSpin<&S::levels>("se_LEVN", "Copies only the top (levels)", 14),
    optionSpin<&S::monitorChanges>("se_MON", "Runs again after changes (count)", 21),
    optionSpin<&S::monitorMinutes>("se_MOT", "Runs again after minutes (count)", 21),
    optionSpin<&S::interPacketGap>("se_IPG", "Inserts a delay of (milliseconds)", 22),
    SpinControl{"se_R", "Number of retries on failed copies", 23,
                [](S& s) -> NumberField& { return s.retries; }, [](const S&) { return true; }},
    SpinControl{"se_W", "Wait time between retries (in seconds)", 23,
                [](S& s) -> NumberField& { return s.wait; }, [](const S&) { return true; }},
};

// Each picker reaches the CalendarDate of one AgeOption. Whether it is enabled comes from ageRule
// through the dt_ prefix.
const std::array kDates = {
    DateControl{"dt_MAXAGE", [](S& s) -> CalendarDate& { return s.maxAge.date; }},
    DateControl{"dt_MINAGE", [](S& s) -> CalendarDate& { return s.minAge.date; }},
    DateControl{"dt_MAXLAD", [](S& s) -> CalendarDate& { return s.maxLastAccess.date; }},
    DateControl{"dt_MINLAD", [](S& s) -> CalendarDate& { return s.minLastAccess.date; }},
};

// Maps the part of a name after its prefix to the AgeOption it controls. Any other suffix gives
// nullptr.
const AgeOption* ageOf(std::string_view suffix, const S& s) {
    if (suffix == "MAXAGE") {
        return &s.maxAge;
    }
    if (suffix == "MINAGE") {
        return &s.minAge;
    }
    if (suffix == "MAXLAD") {
        return &s.maxLastAccess;
    }
    if (suffix == "MINLAD") {
        return &s.minLastAccess;
    }
    return nullptr;
}

// The date-option rules: rb_MAXAGE1/2 follow the flag, se_ and dt_ also the choice.
std::optional<bool> ageRule(std::string_view control, const S& s) {
    // The three prefixes differ, so at most one of them matches. The first match returns in every
    // case, and a control with no such prefix ends in nullopt.
    for (std::string_view prefix : {"rb_", "se_", "dt_"}) {
        if (!control.starts_with(prefix)) {
            continue;
        }
        std::string_view rest = control.substr(prefix.size());
        // Strips the trailing 1 or 2 of a choice button, so rb_MAXAGE2 becomes MAXAGE. rb_MIR
        // stays MIR and finds no AgeOption.
        if (prefix == "rb_" && !rest.empty() && (rest.back() == '1' || rest.back() == '2')) {
            rest.remove_suffix(1);
        }
        const AgeOption* age = ageOf(rest, s);
        // For example, se_MAX leaves "MAX", which is no date option, so nullopt lets isEnabled try
        // its other rules.
        if (age == nullptr) {
            return std::nullopt;
        }
        if (prefix == "se_") {
            // se_ needs Days and dt_ needs Date, so while the flag is on exactly one of the two
            // value controls is enabled.
            return age->on && age->choice == AgeChoice::Days;
        }
        if (prefix == "dt_") {
            return age->on && age->choice == AgeChoice::Date;
        }
        // The rb_ choice buttons follow the flag alone.
        return age->on;
    }
    return std::nullopt;
}

}  // namespace

// The table is static, so the returned span stays valid for the whole run of the program.
std::span<const CheckableControl> checkableControls() {
    return kCheckables;
}

// A linear search for the exact name. A name not in this table, such as a spin or date control,
// gives nullptr.
const CheckableControl* findCheckable(std::string_view name) {
    auto it = std::find_if(kCheckables.begin(), kCheckables.end(),
                           [&](const CheckableControl& c) { return c.name == name; });
    return it == kCheckables.end() ? nullptr : &*it;
}

std::span<const SpinControl> spinControls() {
    return kSpins;
}

const SpinControl* findSpin(std::string_view name) {
    auto it = std::find_if(kSpins.begin(), kSpins.end(),
                           [&](const SpinControl& c) { return c.name == name; });
    return it == kSpins.end() ? nullptr : &*it;
}

// The digit count of the maximum: 999999999 gives 9 and 1899 gives 4. The range's minimum is not
// looked at.
int maxLength(const NumberRange& range) {
    return static_cast<int>(std::to_string(range.maximum).size());
}

std::span<const DateControl> dateControls() {
    return kDates;
}

bool isEnabled(std::string_view control, const TaskOptionSet& set) {
    // The date-option rules run first, because names such as se_MAXAGE or rb_MINLAD1 appear in
    // none of the checks below and would reach the final true.
    if (auto age = ageRule(control, set)) {
        return *age;
    }
    // Dependent controls follow their master control. Reset archive needs archive-only, the
    // per-file checks and the run-hours field need run hours, and the subdirectory buttons and
    // purge need Custom Copy.
    if (control == "chk_Copy_M") {
        return set.archiveOnly;
    }
    if (control == "me_RH" || control == "cb_PF") {
        return set.runHours.on;
    }
    if (control == "rb_E" || control == "rb_S" || control == "chk_PURGE") {
        return set.copyType == CopyType::CustomCopy;
    }
    // Spin fields of number switches are enabled while their switch is on. se_R and se_W are not
    // listed, so they fall through to true.
    const std::pair<std::string_view, const NumberOption S::*> numbers[] = {
        {"se_MAX", &S::maxSize},        {"se_MIN", &S::minSize},
        {"se_LEVN", &S::levels},        {"se_MON", &S::monitorChanges},
        {"se_MOT", &S::monitorMinutes}, {"se_IPG", &S::interPacketGap}};
    for (const auto& [name, member] : numbers) {
        if (control == name) {
            return (set.*member).on;
        }
    }
    // The default for every name no rule covers, including names that appear in no table.
    return true;
}

}  // namespace zantrel::options
