// Feeds arbitrary bytes to the .job reader: it must answer a work item or a PlatformError,
// and what it accepts must encode back to the very same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "JobFile.h"
#include "PlatformError.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zantrel::taskservice;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    try {
        JobData job = decodeJobFile(input, "fuzz.job");
        if (encodeJobFile(job) != input) {
            std::abort();
        }
    } catch (const zantrel::platform::PlatformError&) {
    }
    return 0;
}
