/*
 * Stores a letter set as one bit per alphabet position: with the alphabet "RASH", 'S' is bit 2.
 * Any letter not in the alphabet is never stored.
 */
#include "LetterSet.h"

namespace zantrel::options {

bool LetterSet::has(char letter) const {
    size_t at = alphabet_.find(letter);
    return at != std::string_view::npos && (bits_ >> at & 1u) != 0;
}

void LetterSet::set(char letter, bool on) {
    size_t at = alphabet_.find(letter);
    if (at == std::string_view::npos) {
        return;
    }
    if (on) {
        bits_ |= 1u << at;
    } else {
        bits_ &= ~(1u << at);
    }
}

void LetterSet::assignFrom(std::string_view value) {
    // Only alphabet letters are visited, so letters of value outside the alphabet and repeated
    // letters change nothing.
    for (char letter : alphabet_) {
        set(letter, value.find(letter) != std::string_view::npos);
    }
}

std::string LetterSet::letters() const {
    std::string text;
    for (char letter : alphabet_) {
        if (has(letter)) {
            text += letter;
        }
    }
    return text;
}

}  // namespace zantrel::options
