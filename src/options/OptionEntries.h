#pragma once

#include <string>

#include "CalendarDate.h"
#include "NumberField.h"

namespace zantrel::options {

// Copy type: Custom Copy (/S or /E, optional /PURGE) or mirror (/MIR).
enum class CopyType { CustomCopy, Mirror };
// Subdirectory choice of Custom Copy: /E (empty ones too) or /S.
enum class Subdirectories { IncludingEmpty, ExcludingEmpty };
// Log line: /LOG+: (append) or /LOG: (overwrite).
enum class LogMode { Append, Overwrite };
// Value form of a date option: a day count or a calendar date.
enum class AgeChoice { Days, Date };

// A switch with a number, e.g. /MAX:n; the number is kept while the flag is off.
struct NumberOption {
    bool on = false;
    NumberField number;
    bool operator==(const NumberOption&) const = default;
};

// /MAXAGE:, /MINAGE:, /MAXLAD:, /MINLAD:: a day count or a date.
struct AgeOption {
    bool on = false;
    AgeChoice choice = AgeChoice::Days;
    NumberField days{10, kDayCountRange};
    CalendarDate date;
    bool operator==(const AgeOption&) const = default;
};

// /RH: with its run-hours text "hhmm-hhmm".
struct RunHoursOption {
    bool on = false;
    std::string text = "2200-0600";
    bool operator==(const RunHoursOption&) const = default;
};

}  // namespace zantrel::options
