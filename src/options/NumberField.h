#pragma once

#include <string_view>

namespace zantrel::options {

// The closed range of values a number field holds.
struct NumberRange {
    long long minimum;
    long long maximum;

    // `value` moved into the range.
    constexpr long long clamp(long long value) const {
        return value < minimum ? minimum : (value > maximum ? maximum : value);
    }
    bool operator==(const NumberRange&) const = default;
};

// Byte counts, levels, change counts, minutes, delays and retries.
inline constexpr NumberRange kCountRange{0, 999999999};
// Day counts of the four date options; larger values are dates.
inline constexpr NumberRange kDayCountRange{0, 1899};
// Wait between retries, in seconds.
inline constexpr NumberRange kWaitRange{0, 2000000};

// A whole number that stays within its range.
struct NumberField {
    long long value;
    NumberRange range;

    // Takes a number read from an option text through the range (too large arrives as the
    // maximum). Text that is no decimal number leaves the value as it was and returns false.
    bool readFrom(std::string_view text);
    bool operator==(const NumberField&) const = default;
};

// Reads an optionally signed decimal number; values beyond the long long range saturate.
// Returns false for anything else (empty, blanks, letters).
bool parseDecimal(std::string_view text, long long& value);

}  // namespace zantrel::options
