// Feeds NUL-separated argument lists to the command-line parser: it must either return
// options or throw UsageError, never crash, hang or throw anything else.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "NameFilter.h"
#include "UsageError.h"
#include "Wildcard.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.emplace_back();
        } else {
            args.back().push_back(static_cast<char>(data[i]));
        }
    }
    try {
        auto options = zantrel::engine::parseCommandLine(args);
        // Parsed lists must be usable as filters.
        zantrel::engine::NameFilter filter(options.excludeDirs);
        (void)filter.matches(options.source, options.destination);
    } catch (const zantrel::engine::UsageError&) {
    }
    if (args.size() >= 2) {
        (void)zantrel::engine::wildcardMatch(args[0], args[1]);
    }
    return 0;
}
