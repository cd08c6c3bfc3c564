// Fuzzes the readers of the scheduler's duration and date-time texts: any text either reads
// to a value or raises the conversion error, and what reads as a date lies within its range.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "ConvertError.h"
#include "DateTimeHelpers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (zantrel::scheduler::DurationToMinutes(text) < 0) {
        std::abort();
    }
    try {
        double value = zantrel::scheduler::ParseVistaDateTime(text);
        // 1 January of year 1 to 31 December 9999, 23:59:59.
        if (value < -693593.0 || value >= 2958466.0) {
            std::abort();
        }
    } catch (const zantrel::scheduler::EConvertError&) {
    }
    return 0;
}
