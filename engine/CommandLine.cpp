/*
 * Turns an argument vector into Options. The first two tokens must be the source and destination
 * folders. After them, each token is either a switch from the kSwitches table or a name. A switch
 * is matched case-insensitively on the part before ':', its value is checked by kind and then
 * applied through the row's function pointer. A name goes to the list chosen by the last /IF, /XF
 * or /XD, or to the file specs after any other switch. Every mistake throws UsageError, and /? or
 * --help anywhere returns at once.
 */
#include "CommandLine.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <ctime>

#include "UsageError.h"

namespace zantrel::engine {
namespace {

// Each kind selects one check in checkValue; None and List accept no ':' value.
enum class ValueKind { None, Number, Letters, Age, RunHours, Text, List };

using Apply = void (*)(Options&, const std::string&);

// One table row; apply receives the value as normalised by checkValue, which is empty for None and
// List.
struct SwitchSpec {
    const char* name;  // upper case, without the leading '/' and the ':'
    ValueKind kind;
    const char* letters;      // allowed letters for ValueKind::Letters
    std::uint64_t maxNumber;  // upper bound for ValueKind::Number
    Apply apply;
};

// Nine digits, which stays below the ten-digit cap that allDigits sets on any number.
constexpr std::uint64_t kMaxCount = 999999999;

std::uint64_t toNumber(const std::string& value) {
    return std::stoull(value);
}

// Stores the raw number; checkValue has already limited it to a day count up to 1899 or a valid
// YYYYMMDD date.
AgeLimit toAge(const std::string& value) {
    return AgeLimit{std::stoull(value)};
}

// Relies on checkValue's hhmm-hhmm format. For example, "2200-0600" gives 22*60+0 = 1320 and
// 6*60+0 = 360, that is RunHours{1320, 360}.
RunHours toRunHours(const std::string& value) {
    auto minutes = [&](std::size_t at) {
        return std::stoi(value.substr(at, 2)) * 60 + std::stoi(value.substr(at + 2, 2));
    };
    return RunHours{minutes(0), minutes(5)};
}

// clang-format off
const std::array kSwitches{
    SwitchSpec{"IF", ValueKind::List, "", 0, [](Options&, const std::string&) {}},
    SwitchSpec{"XF", ValueKind::List, "", 0, [](Options&, const std::string&) {}},
    SwitchSpec{"XD", ValueKind::List, "", 0, [](Options&, const std::string&) {}},
    SwitchSpec{"IS", ValueKind::None, "", 0, [](Options& o, const std::string&) { o.includeSame = true; }},
    SwitchSpec{"IT", ValueKind::None, "", 0, [](Options& o, const std::string&) { o.includeTweaked = true; }},
    SwitchSpec{"A", ValueKind::None, "", 0, [](Options& o, const std::string&) { o.archiveOnly = true; }},
    SwitchSpec{"M", ValueKind::None, "", 0, [](Options& o, const std::string&) { o.resetArchive = true; }},
    SwitchSpec{"IA", ValueKind::Letters, "RHEACTSNO", 0, [](Options& o, const std::string& v) { o.includeAttributes = v; }},
    SwitchSpec{"XA", ValueKind::Letters, "RHEACTSNO", 0, [](Options& o, const std::string& v) { o.excludeAttributes = v; }},
    SwitchSpec{"XC", ValueKind::None, "", 0, [](Options& o, const std::string&) { o.excludeChanged = true; }},
    SwitchSpec{"XN", ValueKind::None, "", 0, [](Options& o, const std::string&) { o.excludeNewer = true; }},
    SwitchSpec{"XO", ValueKind::None, "", 0, [](Options& o, const std::string&) { o.excludeOlder = true; }},
    SwitchSpec{"XX", ValueKind::None, "", 0, [](Options& o, const std::string&) { o.excludeExtra = true; }},
    SwitchSpec{"XL", ValueKind::None, "", 0, [](Options& o, const std::string&) { o.excludeLonely = true; }},
    SwitchSpec{"MAX", ValueKind::Number, "", kMaxCount, [](Options& o, const std::string& v) { o.maxSize = toNumber(v); }},
    SwitchSpec{"MIN", ValueKind::Number, "", kMaxCount, [](Options& o, const std::string& v) { o.minSize = toNumber(v); }},
    SwitchSpec{"MAXAGE", ValueKind::Age, "", 0, [](Options& o, const std::string& v) { o.maxAge = toAge(v); }},
    SwitchSpec{"MINAGE", ValueKind::Age, "", 0, [](Options& o, const std::string& v) { o.minAge = toAge(v); }},
    SwitchSpec{"MAXLAD", ValueKind::Age, "", 0, [](Options& o, const std::string& v) { o.maxLastAccess = toAge(v); }},
    SwitchSpec{"MINLAD", ValueKind::Age, "", 0, [](Options& o, const std::string& v) { o.minLastAccess = toAge(v); }},
    SwitchSpec{"XJ", ValueKind::None, "", 0, [](Options& o, const std::string&) { o.excludeDirLinks = true; }},
    SwitchSpec{"S", ValueKind::None, "", 0, [](Options& o, const std::string&) { o.subdirectories = true; }},
    SwitchSpec{"E", ValueKind::None, "", 0, [](Options& o, const std::string&) { o.emptySubdirectories = true; }},
    SwitchSpec{"PURGE", ValueKind::None, "", 0, [](Options& o, const std::string&) { o.purge = true; }},
    SwitchSpec{"MIR", ValueKind::None, "", 0, [](Options& o, const std::string&) { o.mirror = true; }},
    SwitchSpec{"MAXDEL", ValueKind::Number, "", kMaxCount, [](Options& o, const std::string& v) { o.maxDeletes = toNumber(v); }},
    SwitchSpec{"PURGEALL", ValueKind::None, "", 0, [](Options& o, const std::string&) { o.purgeAll = true; }},
    SwitchSpec{"LEV", ValueKind::Number, "", kMaxCount, [](Options& o, const std::string& v) { o.levels = toNumber(v); }},
    SwitchSpec{"Z", ValueKind::None, "", 0, [](Options& o, const std::string&) { o.restartable = true; }},
    SwitchSpec{"B", ValueKind::None, "", 0, [](Options& o, const std::string&) { o.backup = true; }},
    SwitchSpec{"ZB", ValueKind::None, "", 0, [](Options& o, const std::string&) { o.restartableBackup = true; }},
    SwitchSpec{"COPY", ValueKind::Letters, "DATSOU", 0, [](Options& o, const std::string& v) { o.copyFlags = v; }},
    SwitchSpec{"MOV", ValueKind::None, "", 0, [](Options& o, const std::string&) { o.moveFiles = true; }},
    SwitchSpec{"MOVE", ValueKind::None, "", 0, [](Options& o, const std::string&) { o.moveAll = true; }},
    SwitchSpec{"A+", ValueKind::Letters, "RHATSN", 0, [](Options& o, const std::string& v) { o.setAttributes = v; }},
    SwitchSpec{"A-", ValueKind::Letters, "RHATSN", 0, [](Options& o, const std::string& v) { o.clearAttributes = v; }},
    SwitchSpec{"256", ValueKind::None, "", 0, [](Options& o, const std::string&) { o.noLongPaths = true; }},
    SwitchSpec{"FAT", ValueKind::None, "", 0, [](Options& o, const std::string&) { o.fatNames = true; }},
    SwitchSpec{"FFT", ValueKind::None, "", 0, [](Options& o, const std::string&) { o.fatTimes = true; }},
    SwitchSpec{"MON", ValueKind::Number, "", kMaxCount, [](Options& o, const std::string& v) { o.monitorChanges = toNumber(v); }},
    SwitchSpec{"MOT", ValueKind::Number, "", kMaxCount, [](Options& o, const std::string& v) { o.monitorMinutes = toNumber(v); }},
    SwitchSpec{"RH", ValueKind::RunHours, "", 0, [](Options& o, const std::string& v) { o.runHours = toRunHours(v); }},
    SwitchSpec{"PF", ValueKind::None, "", 0, [](Options& o, const std::string&) { o.perFileRunHours = true; }},
    SwitchSpec{"IPG", ValueKind::Number, "", kMaxCount, [](Options& o, const std::string& v) { o.interPacketGapMs = toNumber(v); }},
    SwitchSpec{"LOG", ValueKind::Text, "", 0, [](Options& o, const std::string& v) { o.logPath = v; o.logAppend = false; }},
    SwitchSpec{"LOG+", ValueKind::Text, "", 0, [](Options& o, const std::string& v) { o.logPath = v; o.logAppend = true; }},
    SwitchSpec{"TEE", ValueKind::None, "", 0, [](Options& o, const std::string&) { o.tee = true; }},
    SwitchSpec{"X", ValueKind::None, "", 0, [](Options& o, const std::string&) { o.reportAllExtras = true; }},
    SwitchSpec{"V", ValueKind::None, "", 0, [](Options& o, const std::string&) { o.verbose = true; }},
    SwitchSpec{"TS", ValueKind::None, "", 0, [](Options& o, const std::string&) { o.timestamps = true; }},
    SwitchSpec{"FP", ValueKind::None, "", 0, [](Options& o, const std::string&) { o.fullPaths = true; }},
    SwitchSpec{"NS", ValueKind::None, "", 0, [](Options& o, const std::string&) { o.noSizes = true; }},
    SwitchSpec{"NC", ValueKind::None, "", 0, [](Options& o, const std::string&) { o.noClasses = true; }},
    SwitchSpec{"NFL", ValueKind::None, "", 0, [](Options& o, const std::string&) { o.noFileList = true; }},
    SwitchSpec{"NDL", ValueKind::None, "", 0, [](Options& o, const std::string&) { o.noDirList = true; }},
    SwitchSpec{"NP", ValueKind::None, "", 0, [](Options& o, const std::string&) { o.noProgress = true; }},
    SwitchSpec{"ETA", ValueKind::None, "", 0, [](Options& o, const std::string&) { o.eta = true; }},
    SwitchSpec{"NJH", ValueKind::None, "", 0, [](Options& o, const std::string&) { o.noJobHeader = true; }},
    SwitchSpec{"NJS", ValueKind::None, "", 0, [](Options& o, const std::string&) { o.noJobSummary = true; }},
    SwitchSpec{"R", ValueKind::Number, "", kMaxCount, [](Options& o, const std::string& v) { o.retries = toNumber(v); }},
    SwitchSpec{"W", ValueKind::Number, "", 2000000, [](Options& o, const std::string& v) { o.waitSeconds = toNumber(v); }},
    SwitchSpec{"TBD", ValueKind::None, "", 0, [](Options& o, const std::string&) { o.waitForSource = true; }},
    SwitchSpec{"L", ValueKind::None, "", 0, [](Options& o, const std::string&) { o.listOnly = true; }},
    SwitchSpec{"?", ValueKind::None, "", 0, [](Options& o, const std::string&) { o.help = true; }},
};
// clang-format on

std::string upper(std::string text) {
    // The cast to unsigned char keeps std::toupper defined for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// The name is everything between the leading character and the first ':'.
struct SplitSwitch {
    std::string name;  // upper case
    bool hasValue = false;
    std::string value;
};

// Splits at the first ':' only. "/log+:C:\x" yields name "LOG+" with value "C:\x", while "/MIR"
// yields no value at all.
SplitSwitch splitSwitch(const std::string& token) {
    auto colon = token.find(':');
    SplitSwitch split;
    split.name = upper(token.substr(1, colon == std::string::npos ? std::string::npos : colon - 1));
    if (colon != std::string::npos) {
        split.hasValue = true;
        split.value = token.substr(colon + 1);
    }
    return split;
}

// Matches the whole name exactly, so "/MI" does not find MIR. A token shorter than two characters
// or not starting with '/' is never a switch.
const SwitchSpec* findSwitch(const std::string& token) {
    if (token.size() < 2 || token[0] != '/') {
        return nullptr;
    }
    auto name = splitSwitch(token).name;
    for (const auto& spec : kSwitches) {
        if (name == spec.name) {
            return &spec;
        }
    }
    return nullptr;
}

// The ten-digit cap keeps any accepted value below 2^64, so the later std::stoull calls cannot go
// out of range.
bool allDigits(const std::string& value) {
    return !value.empty() && value.size() <= 10 &&
           std::all_of(value.begin(), value.end(), [](unsigned char c) { return std::isdigit(c); });
}

// Checks the month-length table with the leap rule. For example, 20240229 passes, but 19000229
// fails because 1900 is divisible by 100 and not by 400.
bool validDate(const std::string& value) {
    if (value.size() != 8 || !allDigits(value)) {
        return false;
    }
    int year = std::stoi(value.substr(0, 4));
    int month = std::stoi(value.substr(4, 2));
    int day = std::stoi(value.substr(6, 2));
    if (year < 1900 || month < 1 || month > 12 || day < 1) {
        return false;
    }
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    int last = kDays[month - 1] + (month == 2 && leap ? 1 : 0);
    return day <= last;
}

// Accepts 0000 through 2359; "2400" and "1260" both fail.
bool validClock(const std::string& hhmm) {
    if (hhmm.size() != 4 || !allDigits(hhmm)) {
        return false;
    }
    return std::stoi(hhmm.substr(0, 2)) < 24 && std::stoi(hhmm.substr(2, 2)) < 60;
}

// Checks `value` against the switch's value kind; returns it normalised (upper-case letters).
std::string checkValue(const SwitchSpec& spec, const std::string& token, const SplitSwitch& split) {
    // Every failure throws, so code after a fail call in the same branch runs only for valid
    // values.
    auto fail = [&](const std::string& why) {
        throw UsageError("invalid value in switch \"" + token + "\": " + why);
    };
    // List switches take their names from the tokens that follow, never from a ':' value.
    if (spec.kind == ValueKind::None || spec.kind == ValueKind::List) {
        if (split.hasValue) {
            fail("/" + std::string(spec.name) + " takes no value");
        }
        return {};
    }
    if (!split.hasValue) {
        fail("/" + std::string(spec.name) + " needs a value after ':'");
    }
    const std::string& value = split.value;
    switch (spec.kind) {
        case ValueKind::Number:
            // allDigits is checked first, so std::stoull only ever sees up to ten digits. For
            // example, /W:2000001 fails against its limit of 2000000.
            if (!allDigits(value) || std::stoull(value) > spec.maxNumber) {
                fail("expected a whole number from 0 to " + std::to_string(spec.maxNumber));
            }
            return value;
        case ValueKind::Letters: {
            // The letters are upper-cased before checking, so "/copy:dat" is accepted and stored
            // as "DAT". Repeated letters are allowed.
            auto letters = upper(value);
            if (letters.empty()) {
                fail("expected one or more of the letters " + std::string(spec.letters));
            }
            for (char c : letters) {
                if (std::string(spec.letters).find(c) == std::string::npos) {
                    fail("letter '" + std::string(1, c) + "' is not one of " + spec.letters);
                }
            }
            return letters;
        }
        case ValueKind::Age:
            if (!allDigits(value)) {
                fail("expected a day count up to 1899 or a date YYYYMMDD");
            }
            // For example, "1900" fails because it is above 1899 but not eight digits long, while
            // "20240115" passes as a date.
            if (std::stoull(value) > 1899 && !validDate(value)) {
                fail("a value above 1899 must be a valid date YYYYMMDD");
            }
            return value;
        case ValueKind::RunHours:
            // The two times must differ, but they may cross midnight, as in 2200-0600.
            if (value.size() != 9 || value[4] != '-' || !validClock(value.substr(0, 4)) ||
                !validClock(value.substr(5, 4)) || value.substr(0, 4) == value.substr(5, 4)) {
                fail("expected two different times hhmm-hhmm, e.g. 2200-0600");
            }
            return value;
        case ValueKind::Text:
            if (value.empty()) {
                fail("the file name is missing");
            }
            return value;
        // Both of these kinds have already returned above.
        case ValueKind::None:
        case ValueKind::List:
            break;
    }
    return value;
}

// A '/' token that names no switch is a path when it holds a further '/', else a mistyped switch.
bool looksLikePath(const std::string& token) {
    // For example, "/srv/data" and "/docs/" count as paths, while "/foo" counts as a mistyped
    // switch.
    return token.find('/', 1) != std::string::npos;
}

}  // namespace

// Only the name is matched; the value is not checked.
bool isKnownSwitch(const std::string& token) {
    return findSwitch(token) != nullptr;
}

// Repeating a switch lets the later value overwrite the earlier one in Options, and both are
// recorded in switchesGiven. For example, "src dst *.txt /XF a.tmp /S c.doc" gives fileSpecs
// {*.txt, c.doc}, excludeFiles {a.tmp} and switchesGiven {"/S"}.
Options parseCommandLine(const std::vector<std::string>& args) {
    Options options;
    // This scan covers every argument before any other check, so "/?" anywhere returns help even
    // when the rest would be invalid, and the table's "?" row is never reached through here.
    if (std::any_of(args.begin(), args.end(),
                    [](const std::string& a) { return a == "--help" || a == "/?"; })) {
        options.help = true;
        return options;
    }
    std::size_t folders = 0;
    // Names that come before any switch count as file specs.
    std::vector<std::string>* list = &options.fileSpecs;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& token = args[i];
        const SwitchSpec* spec = findSwitch(token);
        // A folder token may start with '/', as in "/srv", as long as it names no switch.
        if (folders < 2) {
            if (spec != nullptr || token.empty()) {
                throw UsageError(std::string(folders == 0 ? "the source" : "the destination") +
                                 " folder must come before switches (found \"" + token + "\")");
            }
            (folders == 0 ? options.source : options.destination) = token;
            ++folders;
            continue;
        }
        if (spec == nullptr) {
            // An unknown '/' token with no further '/' is an error; the hint shows the
            // trailing-slash form that would make it a path.
            if (!token.empty() && token[0] == '/' && !looksLikePath(token)) {
                throw UsageError("unknown switch \"" + token + "\" (write a one-level path as \"" +
                                 token + "/\")");
            }
            if (token.empty()) {
                throw UsageError("empty name in argument " + std::to_string(i + 1));
            }
            list->push_back(token);
            continue;
        }
        auto split = splitSwitch(token);
        // checkValue throws before apply runs, so an invalid switch leaves Options untouched.
        auto value = checkValue(*spec, token, split);
        spec->apply(options, value);
        std::string name = spec->name;
        // These three switches only redirect the names that follow them and are not recorded in
        // switchesGiven.
        if (name == "IF") {
            list = &options.fileSpecs;
        } else if (name == "XF") {
            list = &options.excludeFiles;
        } else if (name == "XD") {
            list = &options.excludeDirs;
        } else {
            // Names after an ordinary switch are file specs again.
            list = &options.fileSpecs;
            std::string shown = "/" + name;
            if (split.hasValue) {
                // Letter values are shown upper-cased and other values as typed. For example,
                // "/copy:dat" is shown as "/COPY:DAT", while "/log:x.txt" keeps its case.
                shown += ":" + (spec->kind == ValueKind::Letters ? value : split.value);
            }
            options.switchesGiven.push_back(shown);
        }
    }
    if (folders < 2) {
        throw UsageError(folders == 0 ? "the source and destination folders are missing"
                                      : "the destination folder is missing");
    }
    return options;
}

}  // namespace zantrel::engine
