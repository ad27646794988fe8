/*
 * Defines the default effect-list text and the process-wide settings record, which starts from the
 * record's member defaults.
 */
#include "settings/Settings.h"

namespace imagesaver {

const char* const kDefaultUseEffects =
    "59,58,70,69,82,83,81,80,84,85,6,5,23,22,7,8,14,15,31,32,113,112,111,110,114,115,116,65,66,"
    "76,77,100,102,101,103,106,107,104,105,67,68,78,79,108,109,86,88,87,89,93,91,92,90,96,97,94,"
    "95,98,99,16,17,33,34,123,124,125,126,60,61,71,72,63,62,73,74,75,64,11,12,28,29,53,54,55,57,"
    "24,25,45,44,46,43,117,118,127,129,128,133,132,131,130,135,134,142,143,144,";

namespace {
TSettings DefaultSettings() {
    TSettings settings;
    // UseEffects is parsed from the default list text when the global is built.
    settings.UseEffects = ParseEffectList(kDefaultUseEffects);
    return settings;
}
} // namespace

TSettings Settings = DefaultSettings();
bool UseMediaPlayerForMp3 = false;

} // namespace imagesaver
