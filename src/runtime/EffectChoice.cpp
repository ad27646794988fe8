/*
 * Chooses a picture's transition effect: a per-picture "effects" entry overrides the general set,
 * and a random draw then picks a member.
 */
#include "runtime/EffectChoice.h"

#include "effects/Effect.h"
#include "platform/Random.h"
#include "platform/TextUtilities.h"

namespace imagesaver {

std::string EffectKey(std::string_view path) {
    return RemoveChars(FileNamePart(path), "[]");
}

TEffectSet EnabledEffects(const IniFile& file, std::string_view picturePath,
                          const TEffectSet& useEffects) {
    const std::string key = EffectKey(picturePath);
    if (!key.empty() && file.ValueExists("effects", key))
        return ParseEffectList(file.ReadString("effects", key, ""));
    return useEffects;
}

int ChooseEffect(const TEffectSet& enabled) {
    bool drawable = false;
    // Checks that some member lies in the drawable range before drawing.
    for (int n = 1; n <= kEffectCount && !drawable; ++n) drawable = enabled.Contains(n);
    if (!drawable) return 0;
    int n = 0;
    do {
        // Draws are repeated until one lands in the set; the check above makes sure a member
        // exists.
        n = Random(kEffectCount) + 1;
    } while (!enabled.Contains(n));
    return n;
}

} // namespace imagesaver
