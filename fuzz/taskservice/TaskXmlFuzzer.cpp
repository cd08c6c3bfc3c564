// Feeds arbitrary bytes to the task XML reader: it must answer a definition or a
// PlatformError, and what it accepts must write and read back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "PlatformError.h"
#include "TaskXml.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zantrel::taskservice;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    try {
        TaskDefinition definition = readTaskXml(input, "fuzz");
        TaskDefinition again = readTaskXml(writeTaskXml(definition), "fuzz again");
        if (!(again == definition)) {
            std::abort();
        }
    } catch (const zantrel::platform::PlatformError&) {
    }
    return 0;
}
