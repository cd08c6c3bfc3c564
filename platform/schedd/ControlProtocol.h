#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zantrel::schedd {

// The control socket speaks one line per request and one per reply: words separated by
// single blanks, each word percent-encoded so no blank, newline or control byte of a task
// name can split or end a line.
//   requests: PING | RELOAD | RUN <root> <key> <parameters> | END <root> <key>
//   replies:  OK <text> | ERROR <code in hex> <text>
std::string formatLine(const std::vector<std::string>& words);
// The words of one line (without its newline); nullopt for a line formatLine cannot make.
std::optional<std::vector<std::string>> parseLine(std::string_view line);

inline constexpr std::string_view kPing = "PING";
inline constexpr std::string_view kReload = "RELOAD";
inline constexpr std::string_view kRun = "RUN";
inline constexpr std::string_view kEnd = "END";

struct ControlReply {
    bool ok = true;
    std::uint32_t code = 0;  // a PlatformError code when not ok
    std::string text;
};
std::string formatReply(const ControlReply& reply);
// nullopt for a line that is no reply.
std::optional<ControlReply> parseReply(std::string_view line);

// The longest line either side accepts; longer input is refused, not buffered.
inline constexpr std::size_t kMaxLineLength = 64 * 1024;

}  // namespace zantrel::schedd
