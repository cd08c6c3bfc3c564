// Feeds arbitrary bytes to the control socket's line and reply readers: they must never crash,
// and every line they accept must come back unchanged from its words.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "ControlProtocol.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view line(reinterpret_cast<const char*>(data), size);
    if (auto words = zantrel::schedd::parseLine(line)) {
        auto again = zantrel::schedd::parseLine(zantrel::schedd::formatLine(*words));
        if (!again || *again != *words) {
            std::abort();
        }
    }
    if (auto reply = zantrel::schedd::parseReply(line)) {
        auto again = zantrel::schedd::parseReply(zantrel::schedd::formatReply(*reply));
        if (!again || again->ok != reply->ok || again->text != reply->text ||
            again->code != reply->code) {
            std::abort();
        }
    }
    return 0;
}
