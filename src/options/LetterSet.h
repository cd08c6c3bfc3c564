#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zantrel::options {

// A set of single-letter codes (attributes, copy flags) out of a fixed alphabet, written in
// the alphabet's order.
class LetterSet {
  public:
    // `alphabet` lists the allowed letters in written order; it must outlive the set.
    explicit constexpr LetterSet(std::string_view alphabet) : alphabet_(alphabet) {}

    bool has(char letter) const;
    // Letters outside the alphabet are ignored.
    void set(char letter, bool on);
    // Each letter of the alphabet on when it occurs in `value`, off otherwise.
    void assignFrom(std::string_view value);
    void clear() { bits_ = 0; }
    bool any() const { return bits_ != 0; }
    // The letters that are on, in alphabet order.
    std::string letters() const;
    std::string_view alphabet() const { return alphabet_; }

    bool operator==(const LetterSet&) const = default;

  private:
    std::string_view alphabet_;
    std::uint32_t bits_ = 0;
};

}  // namespace zantrel::options
