/*
 * Splits filter entries into bare-name and full-path patterns and tests a file against them with
 * wildcardMatch, bare names first.
 */
#include "NameFilter.h"

#include "Wildcard.h"

namespace zantrel::engine {

NameFilter::NameFilter(const std::vector<std::string>& entries) {
    for (std::string entry : entries) {
        // Trailing slashes are stripped but a lone "/" is kept, so "logs/" becomes the name
        // pattern "logs" while "a/b/" stays a path pattern.
        while (entry.size() > 1 && entry.back() == '/') {
            entry.pop_back();
        }
        (entry.find('/') == std::string::npos ? names_ : paths_).push_back(entry);
    }
}

bool NameFilter::matches(std::string_view directory, std::string_view name) const {
    for (const auto& pattern : names_) {
        if (wildcardMatch(pattern, name)) {
            return true;
        }
    }
    if (paths_.empty()) {
        return false;
    }
    std::string full(directory);
    if (full.empty() || full.back() != '/') {
        full += '/';
    }
    full += name;
    for (const auto& pattern : paths_) {
        if (wildcardMatch(pattern, full)) {
            return true;
        }
    }
    return false;
}

}  // namespace zantrel::engine
