/*
 * Keeps a set of enumeration members in one 16-bit word, bit n standing for ordinal n: insert ORs
 * that bit in, erase masks it out, contains tests it, and equality compares whole words. For
 * example, members with ordinals 0 and 3 give bits() == 9. The list constructor inserts each
 * listed member in turn, so a repeated member counts once.
 */
#pragma once

#include <cstdint>
#include <initializer_list>

namespace zantrel::scheduler {

// A set of the members of a small enumeration (at most 16), one bit per ordinal.
template <typename Enum>
class EnumSet {
  public:
    constexpr EnumSet() = default;
    constexpr EnumSet(std::initializer_list<Enum> members) {
        for (Enum member : members) {
            insert(member);
        }
    }

    constexpr bool contains(Enum member) const { return (bits_ & bitOf(member)) != 0; }
    constexpr void insert(Enum member) {
        bits_ = static_cast<std::uint16_t>(bits_ | bitOf(member));
    }
    constexpr void erase(Enum member) {
        bits_ = static_cast<std::uint16_t>(bits_ & ~bitOf(member));
    }
    constexpr bool empty() const { return bits_ == 0; }
    constexpr std::uint16_t bits() const { return bits_; }

    friend constexpr bool operator==(EnumSet, EnumSet) = default;

  private:
    static constexpr std::uint16_t bitOf(Enum member) {
        return static_cast<std::uint16_t>(1u << static_cast<unsigned>(member));
    }
    std::uint16_t bits_ = 0;
};

}  // namespace zantrel::scheduler
