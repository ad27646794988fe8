/*
 * Lists the members of an effect set and parses a comma-separated effect list into one.
 */
#include "settings/EffectSet.h"

#include "settings/IntegerText.h"

namespace imagesaver {

std::vector<int> TEffectSet::Members() const {
    std::vector<int> members;
    for (int n = 0; n < kSize; ++n)
        if (bits_.test(static_cast<std::size_t>(n))) members.push_back(n);
    return members;
}

TEffectSet ParseEffectList(std::string_view text) {
    TEffectSet set;
    for (auto comma = text.find(','); comma != std::string_view::npos; comma = text.find(',')) {
        // An item that does not parse is skipped, and a repeated number just sets the same bit
        // again.
        const auto item = ParseInteger(text.substr(0, comma));
        if (item && *item >= 0 && *item < TEffectSet::kSize) set.Include(*item);
        // Dropping through the comma means the next search starts at the next item.
        text.remove_prefix(comma + 1);
    }
    return set;
}

} // namespace imagesaver
