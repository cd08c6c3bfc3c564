/*
 * Matches a name against a '*'/'?' pattern in one forward scan that remembers only the latest
 * star.
 */
#include "Wildcard.h"

namespace zantrel::engine {

bool wildcardMatch(std::string_view pattern, std::string_view text) {
    if (pattern == "*.*") {
        return true;
    }
    // Iterative matcher with one backtrack point: linear in practice, no recursion.
    std::size_t p = 0;
    std::size_t t = 0;
    std::size_t starP = std::string_view::npos;
    std::size_t starT = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
            ++p;
            ++t;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starT = t;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

}  // namespace zantrel::engine
