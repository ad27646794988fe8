// The effect-list parser: never a member outside 0..151.

#include "settings/EffectSet.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The bytes are viewed in place and need no terminator.
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto set = imagesaver::ParseEffectList(text);
    // A member outside 0..151 aborts, which the fuzzer reports as a crash; an empty set passes.
    for (int n : set.Members())
        if (n < 0 || n > 151) std::abort();
    return 0;
}
