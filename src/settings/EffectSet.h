#pragma once

// A set of effect numbers 0 to 151. Members 1 to 150 are transition effects; 0 and 151 can be
// members but are never drawn.

#include <bitset>
#include <string_view>
#include <vector>

namespace imagesaver {

class TEffectSet {
public:
    static constexpr int kSize = 152;

    bool Contains(int n) const { return n >= 0 && n < kSize && bits_.test(static_cast<size_t>(n)); }
    // Numbers outside 0..151 are ignored.
    void Include(int n) {
        if (n >= 0 && n < kSize) bits_.set(static_cast<size_t>(n));
    }
    void Exclude(int n) {
        if (n >= 0 && n < kSize) bits_.reset(static_cast<size_t>(n));
    }
    int Count() const { return static_cast<int>(bits_.count()); }
    bool Empty() const { return bits_.none(); }
    // Members in ascending order.
    std::vector<int> Members() const;

    friend bool operator==(const TEffectSet&, const TEffectSet&) = default;

private:
    std::bitset<kSize> bits_;
};

// The parser of "useeffects" and of the "effects" section: every item before a "," that is an
// integer (leading blanks allowed) from 0 to 151 is a member; other items are skipped, and
// whatever follows the last "," is ignored ("5,6,7" gives {5, 6}).
TEffectSet ParseEffectList(std::string_view text);

} // namespace imagesaver
