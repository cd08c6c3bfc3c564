#pragma once

#include <string>

#include "FileEntry.h"

namespace zantrel::engine {

// Windows file attribute letters mapped onto Linux:
//   R read-only = a regular file without any write permission bit,
//   H hidden    = a name starting with '.',
// every other letter (A E C T S N O) has no Linux counterpart and never matches.
bool hasAttribute(const FileEntry& entry, char letter);

// True when the letter has a Linux counterpart.
bool attributeIsMapped(char letter);

// The letters of `letters` without a Linux counterpart (for a one-time note).
std::string unmappedAttributes(const std::string& letters);

// Mode after /A+: and /A-: (only R changes anything: it drops or restores write bits).
std::uint32_t applyAttributeChanges(std::uint32_t mode, const std::string& set,
                                    const std::string& clear);

}  // namespace zantrel::engine
