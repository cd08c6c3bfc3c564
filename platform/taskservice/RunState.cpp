/*
 * Converts RunState to and from its "key=value" line text. formatRunState writes status,
 * lastRunTime when present, lastResult and terminated, in that order. parseRunState accepts those
 * lines in any order and keeps the defaults for keys it does not see.
 */
#include "RunState.h"

#include <charconv>

namespace zantrel::taskservice {
namespace {

template <typename Number>
bool parseNumber(std::string_view text, Number& value) {
    // Only text that from_chars consumes completely is accepted, so "12x", " 12", an empty value
    // and a number out of range for Number are all rejected.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::string formatRunState(const RunState& state) {
    std::string text = "status=";
    // Any status other than Running or Queued is written as "idle".
    text += state.status == RunStatus::Running  ? "running"
            : state.status == RunStatus::Queued ? "queued"
                                                : "idle";
    text += "\n";
    // A task that never ran gets no lastRunTime line.
    if (state.lastRunTime) {
        text +=
            "lastRunTime=" + std::to_string(state.lastRunTime->time_since_epoch().count()) + "\n";
    }
    text += "lastResult=" + std::to_string(state.lastResult) + "\n";
    text += std::string("terminated=") + (state.terminated ? "1" : "0") + "\n";
    return text;
}

std::optional<RunState> parseRunState(std::string_view text) {
    RunState state;
    while (!text.empty()) {
        auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line does not need a trailing newline.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Blank lines, such as the one after a final newline, are skipped.
        if (line.empty()) {
            continue;
        }
        auto equals = line.find('=');
        if (equals == std::string_view::npos) {
            return std::nullopt;
        }
        std::string_view key = line.substr(0, equals);
        std::string_view value = line.substr(equals + 1);
        if (key == "status") {
            if (value == "running") {
                state.status = RunStatus::Running;
            } else if (value == "queued") {
                state.status = RunStatus::Queued;
            } else if (value == "idle") {
                state.status = RunStatus::Idle;
            } else {
                return std::nullopt;
            }
        } else if (key == "lastRunTime") {
            long long seconds = 0;
            if (!parseNumber(value, seconds)) {
                return std::nullopt;
            }
            // The number is read as seconds since the epoch.
            state.lastRunTime = TimePoint{std::chrono::seconds{seconds}};
        } else if (key == "lastResult") {
            if (!parseNumber(value, state.lastResult)) {
                return std::nullopt;
            }
        } else if (key == "terminated") {
            if (value != "0" && value != "1") {
                return std::nullopt;
            }
            state.terminated = value == "1";
        } else {
            // An unknown key rejects the whole text; a repeated key keeps its last value.
            return std::nullopt;
        }
    }
    // An empty text yields the default RunState.
    return state;
}

}  // namespace zantrel::taskservice
