/*
 * Turns a ProgressRecord into the "key=value" text of a progress file and back, and derives what
 * people see from it. formatProgressRecord writes every field in a fixed order and ends with
 * "end=1". parseProgressRecord accepts only text that ends with that line and holds every required
 * field. estimateProgress weighs bytes plus a fixed byte count per file to get the share done and
 * the time left. progressSummary and progressDetails print that through formatByteCount and
 * formatTimeLeft.
 */
#include "ProgressRecord.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <exception>
#include <map>
#include <stdexcept>

#include "AtomicFile.h"

namespace zantrel::progress {
namespace {

// These are the phases that parseProgressRecord matches a "phase=" value against, by their
// phaseName.
constexpr ProgressPhase kPhases[] = {ProgressPhase::Scanning, ProgressPhase::Copying,
                                     ProgressPhase::Purging, ProgressPhase::Done};

// A file counts as this many bytes of work, so a tree of many small files moves too.
constexpr double kBytesPerFile = 64.0 * 1024;

// Until this much of the run has passed the rate says too little to estimate from.
constexpr std::int64_t kEstimateAfterMs = 2000;

struct CountsField {
    const char* name;
    ProgressCounts ProgressRecord::*counts;
};
// Paired with kColumns through member pointers, these give eighteen keys such as "files.copied".
// Writing and parsing both use them, so the two agree on the keys.
constexpr CountsField kCountsFields[] = {{"folders", &ProgressRecord::folders},
                                         {"files", &ProgressRecord::files},
                                         {"bytes", &ProgressRecord::bytes}};

struct Column {
    const char* name;
    std::uint64_t ProgressCounts::*value;
};
constexpr Column kColumns[] = {
    {"total", &ProgressCounts::total},     {"copied", &ProgressCounts::copied},
    {"skipped", &ProgressCounts::skipped}, {"mismatch", &ProgressCounts::mismatch},
    {"failed", &ProgressCounts::failed},   {"extras", &ProgressCounts::extras}};

// True only when the whole text, which must not be empty, is a number that fits Number. "12x", ""
// and "-1" for an unsigned field all fail.
template <typename Number>
bool parseNumber(std::string_view text, Number& out) {
    auto end = text.data() + text.size();
    auto [at, error] = std::from_chars(text.data(), end, out);
    return error == std::errc() && at == end && !text.empty();
}

// Turns line breaks into spaces, so the value cannot end its key=value line early or start a line
// of its own.
std::string oneLine(std::string_view text) {
    std::string line;
    line.reserve(text.size());
    for (char c : text) {
        line += (c == '\n' || c == '\r') ? ' ' : c;
    }
    return line;
}

}  // namespace

std::string_view phaseName(ProgressPhase phase) {
    switch (phase) {
        case ProgressPhase::Scanning:
            return "scanning";
        case ProgressPhase::Copying:
            return "copying";
        case ProgressPhase::Purging:
            return "purging";
        case ProgressPhase::Done:
            return "done";
    }
    // Reached only for a value outside the four enumerators.
    return "scanning";
}

std::string formatProgressRecord(const ProgressRecord& record) {
    std::string text;
    auto line = [&](std::string_view key, const std::string& value) {
        text.append(key).append("=").append(value).append("\n");
    };
    line("version", std::to_string(record.version));
    line("pid", std::to_string(record.pid));
    line("started", std::to_string(record.startedSeconds));
    line("updated_ms", std::to_string(record.updatedMs));
    line("elapsed_ms", std::to_string(record.elapsedMs));
    line("phase", std::string(phaseName(record.phase)));
    line("pass", std::to_string(record.pass));
    for (const auto& field : kCountsFields) {
        for (const auto& column : kColumns) {
            line(std::string(field.name) + "." + column.name,
                 std::to_string(record.*field.counts.*column.value));
        }
    }
    line("purges", record.purges ? "1" : "0");
    line("current", oneLine(record.current));
    // Written last, so a reader that finds it knows the writer finished the whole record.
    line("end", "1");
    return text;
}

std::optional<ProgressRecord> parseProgressRecord(std::string_view text, std::string* error) {
    auto fail = [&](std::string what) -> std::optional<ProgressRecord> {
        if (error != nullptr) {
            *error = std::move(what);
        }
        return std::nullopt;
    };
    std::map<std::string, std::string, std::less<>> values;
    bool ended = false;
    while (!text.empty()) {
        auto newline = text.find('\n');
        // A last line without '\n' counts as cut off, even when it reads "end=1".
        if (newline == std::string_view::npos) {
            return fail("the record is cut off (no line end after \"" + std::string(text) + "\")");
        }
        std::string_view line = text.substr(0, newline);
        text.remove_prefix(newline + 1);
        // Any line after end=1, even an empty one, fails the record.
        if (ended) {
            return fail("text follows the end of the record");
        }
        // The key ends at the first '=', so a value may itself hold '='. For example,
        // "current=a=b" gives "a=b".
        auto equals = line.find('=');
        if (equals == std::string_view::npos) {
            return fail("line \"" + std::string(line) + "\" is not key=value");
        }
        auto key = line.substr(0, equals);
        auto value = line.substr(equals + 1);
        if (key == "end") {
            ended = value == "1";
            if (!ended) {
                return fail("end=" + std::string(value) + " is not end=1");
            }
            continue;
        }
        // A repeated key keeps its last value. Keys that nothing reads below are stored but
        // ignored.
        values.insert_or_assign(std::string(key), std::string(value));
    }
    if (!ended) {
        return fail("the record is incomplete (no end=1 line)");
    }
    ProgressRecord record;
    // Throws instead of returning, so the many fields below can be read in a row. The catch turns
    // the message into the error.
    auto number = [&](const std::string& key, auto& out) {
        auto found = values.find(key);
        if (found == values.end()) {
            throw std::runtime_error("no " + key + " line");
        }
        if (!parseNumber(found->second, out)) {
            throw std::runtime_error(key + "=" + found->second + " is not a number");
        }
    };
    try {
        number("version", record.version);
        // Checked before any other field, so a record of another version is reported by its
        // version rather than by a missing key.
        if (record.version != 1) {
            return fail("version " + std::to_string(record.version) + " is not known");
        }
        number("pid", record.pid);
        number("started", record.startedSeconds);
        number("updated_ms", record.updatedMs);
        number("elapsed_ms", record.elapsedMs);
        number("pass", record.pass);
        for (const auto& field : kCountsFields) {
            for (const auto& column : kColumns) {
                number(std::string(field.name) + "." + column.name,
                       record.*field.counts.*column.value);
            }
        }
        int purges = 0;
        number("purges", purges);
        // Any nonzero number counts as true.
        record.purges = purges != 0;
    } catch (const std::runtime_error& missing) {
        return fail(missing.what());
    }
    auto phase = values.find("phase");
    if (phase == values.end()) {
        return fail("no phase line");
    }
    auto known = std::find_if(std::begin(kPhases), std::end(kPhases),
                              [&](ProgressPhase p) { return phaseName(p) == phase->second; });
    if (known == std::end(kPhases)) {
        return fail("phase=" + phase->second + " is not known");
    }
    record.phase = *known;
    // current is optional and stays empty when its line is absent.
    if (auto current = values.find("current"); current != values.end()) {
        record.current = current->second;
    }
    return record;
}

// A read failure reports readWholeFile's own message, while a parse failure is prefixed with the
// path.
std::optional<ProgressRecord> readProgressFile(const std::string& path, std::string* error) {
    std::string text;
    try {
        text = platform::readWholeFile(path);
    } catch (const std::exception& failure) {
        if (error != nullptr) {
            *error = failure.what();
        }
        return std::nullopt;
    }
    std::string why;
    auto record = parseProgressRecord(text, &why);
    if (!record && error != nullptr) {
        *error = path + ": " + why;
    }
    return record;
}

// Worked example: bytes.total 10485760 and files.total 100 give a total of 10485760 + 100 × 65536
// = 17039360. With 5242880 bytes and 50 files done, done is 8519680 and shareDone is 0.5. At
// elapsedMs 4000 that is 2129.92 units per ms, so the remaining 8519680 units take 4000 ms, and 4
// + 0.5 is cast to a secondsLeft of 4.
ProgressEstimate estimateProgress(const ProgressRecord& record) {
    ProgressEstimate estimate;
    estimate.provisional = record.phase == ProgressPhase::Scanning;
    const double total = static_cast<double>(record.bytes.total) +
                         kBytesPerFile * static_cast<double>(record.files.total);
    const double done = static_cast<double>(record.bytes.done()) +
                        kBytesPerFile * static_cast<double>(record.files.done());
    if (record.phase == ProgressPhase::Done) {
        estimate.shareDone = 1;
        estimate.secondsLeft = 0;
        estimate.provisional = false;
    } else if (total > 0) {
        estimate.shareDone = std::clamp(done / total, 0.0, 1.0);
    }
    if (record.elapsedMs > 0) {
        // Speed counts only copied bytes, while the share done also counts skipped, mismatched and
        // failed ones.
        estimate.bytesPerSecond = static_cast<double>(record.bytes.copied) * 1000.0 /
                                  static_cast<double>(record.elapsedMs);
    }
    // done > 0 keeps unitsPerMs above zero, and the + 0.5 rounds to the nearest second.
    if (record.phase != ProgressPhase::Done && record.elapsedMs >= kEstimateAfterMs && done > 0) {
        const double unitsPerMs = done / static_cast<double>(record.elapsedMs);
        estimate.secondsLeft =
            static_cast<std::int64_t>((total - done) / unitsPerMs / 1000.0 + 0.5);
    }
    return estimate;
}

// For example, 1536 is divided once to 1.5 and prints "1.5 KiB". Values under 1024 print exactly,
// and division stops at PiB however large the count.
std::string formatByteCount(std::uint64_t bytes) {
    static constexpr const char* kUnits[] = {"B", "KiB", "MiB", "GiB", "TiB", "PiB"};
    if (bytes < 1024) {
        return std::to_string(bytes) + " B";
    }
    double value = static_cast<double>(bytes);
    std::size_t unit = 0;
    while (value >= 1024 && unit + 1 < std::size(kUnits)) {
        value /= 1024;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %s", value, kUnits[unit]);
    return text;
}

// For example, 3723 gives "1:02:03" and 245 gives "4:05". No value, or a negative one, gives "".
std::string formatTimeLeft(std::optional<std::int64_t> seconds) {
    if (!seconds || *seconds < 0) {
        return {};
    }
    const auto hours = *seconds / 3600;
    const auto minutes = *seconds / 60 % 60;
    const auto rest = *seconds % 60;
    char text[48];
    if (hours > 0) {
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(hours),
                      static_cast<long long>(minutes), static_cast<long long>(rest));
    } else {
        std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(minutes),
                      static_cast<long long>(rest));
    }
    return text;
}

std::string progressSummary(const ProgressRecord& record) {
    const auto estimate = estimateProgress(record);
    std::string text(phaseName(record.phase));
    // The int cast truncates, so a share of 0.999 shows as 99%.
    text += ", " + std::to_string(static_cast<int>(estimate.shareDone * 100)) + "%";
    if (estimate.provisional) {
        text += " (estimate)";
    }
    // A finished run has secondsLeft 0 and shows no time left.
    if (record.phase != ProgressPhase::Done) {
        if (auto left = formatTimeLeft(estimate.secondsLeft); !left.empty()) {
            text += ", " + left + " left";
        }
    }
    return text;
}

std::vector<std::string> progressDetails(const ProgressRecord& record) {
    const auto estimate = estimateProgress(record);
    auto count = [](std::uint64_t value) { return std::to_string(value); };
    std::vector<std::string> lines;
    lines.push_back("Progress: " + progressSummary(record));
    lines.push_back("Files: " + count(record.files.done()) + " of " + count(record.files.total) +
                    " done (" + count(record.files.copied) + " copied, " +
                    count(record.files.skipped) + " skipped, " + count(record.files.failed) +
                    " failed)");
    lines.push_back("Bytes: " + formatByteCount(record.bytes.copied) + " copied of " +
                    formatByteCount(record.bytes.total) + " found");
    lines.push_back("Folders: " + count(record.folders.total) + " found");
    if (record.files.extras + record.folders.extras > 0) {
        // Extras are labelled "Deleted" when the run purges and "Extras" otherwise.
        lines.push_back(std::string(record.purges ? "Deleted" : "Extras") + ": " +
                        count(record.files.extras) + " files, " + count(record.folders.extras) +
                        " folders");
    }
    // Left out while nothing has been copied or elapsedMs is still 0.
    if (estimate.bytesPerSecond > 0) {
        lines.push_back(
            "Speed: " + formatByteCount(static_cast<std::uint64_t>(estimate.bytesPerSecond)) +
            "/s");
    }
    // Once the run is done, its last current file is no longer shown.
    if (!record.current.empty() && record.phase != ProgressPhase::Done) {
        lines.push_back("Current file: " + record.current);
    }
    return lines;
}

}  // namespace zantrel::progress
