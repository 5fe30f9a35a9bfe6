/*
 * Keeps a set of enumeration members as a bit mask in one byte, one bit per member, numbered by
 * the member's underlying value; building from a list includes each member in turn, so a repeated
 * member just sets the same bit again.
 */
#pragma once

#include <cstdint>
#include <initializer_list>

// A set of up to eight members of an enumeration, held in one byte.
template <typename E> class TSet {
public:
    constexpr TSet() = default;
    constexpr TSet(std::initializer_list<E> members) {
        for (E member : members)
            include(member);
    }

    constexpr bool contains(E member) const { return (bits_ & bit(member)) != 0; }
    constexpr void include(E member) { bits_ = uint8_t(bits_ | bit(member)); }
    constexpr void exclude(E member) { bits_ = uint8_t(bits_ & ~bit(member)); }
    constexpr bool empty() const { return bits_ == 0; }
    constexpr uint8_t bits() const { return bits_; }

    constexpr bool operator==(const TSet&) const = default;

private:
    // A member whose underlying value is 3 maps to the mask 0x08, so include, exclude and contains
    // each touch only that one bit.
    static constexpr uint8_t bit(E member) { return uint8_t(1u << unsigned(member)); }

    uint8_t bits_ = 0;
};
