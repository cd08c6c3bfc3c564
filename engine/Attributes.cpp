/*
 * Answers attribute questions from an entry's kind, mode and name alone, and turns attribute set
 * and clear lists into a new mode, so only R and H can ever match and only R alters any mode bit.
 */
#include "Attributes.h"

namespace zantrel::engine {

bool attributeIsMapped(char letter) {
    return letter == 'R' || letter == 'H';
}

bool hasAttribute(const FileEntry& entry, char letter) {
    switch (letter) {
        case 'R':
            return entry.kind == EntryKind::File && (entry.mode & 0222) == 0;
        case 'H':
            return !entry.name.empty() && entry.name[0] == '.';
        default:
            return false;
    }
}

std::string unmappedAttributes(const std::string& letters) {
    std::string result;
    for (char letter : letters) {
        if (!attributeIsMapped(letter)) {
            result += letter;
        }
    }
    return result;
}

// Clear runs before set, so R in both lists ends read-only. Clearing restores only the owner write
// bit, so 0444 becomes 0644; setting R on 0644 gives 0444.
std::uint32_t applyAttributeChanges(std::uint32_t mode, const std::string& set,
                                    const std::string& clear) {
    if (clear.find('R') != std::string::npos) {
        mode |= 0200;
    }
    if (set.find('R') != std::string::npos) {
        mode &= ~0222u;
    }
    return mode;
}

}  // namespace zantrel::engine
