// Feeds arbitrary bytes to the task XML reader: it must answer a definition or a
// PlatformError; what it accepts must write as XML the reader takes, and writing that
// again gives the same text (the writer fills in what the schema requires, once).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "PlatformError.h"
#include "TaskXml.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zantrel::taskservice;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    TaskDefinition definition;
    try {
        definition = readTaskXml(input, "fuzz");
    } catch (const zantrel::platform::PlatformError&) {
        return 0;
    }
    try {
        std::string written = writeTaskXml(definition);
        if (writeTaskXml(readTaskXml(written, "fuzz again")) != written) {
            std::abort();
        }
    } catch (const zantrel::platform::PlatformError&) {
        std::abort();  // the writer made something the reader refuses
    }
    return 0;
}
