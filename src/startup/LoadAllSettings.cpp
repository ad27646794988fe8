/*
 * Runs the start-up loading of settings and media lists in a fixed order, and decides whether the
 * fixed preview picture can be shown.
 */
#include "startup/LoadAllSettings.h"

#include "platform/FileSystem.h"
#include "platform/Random.h"
#include "settings/MediaLists.h"
#include "settings/SettingsStore.h"

namespace imagesaver {

void LoadAllSettings(const std::string& executablePath) {
    Randomize();
    OpenSettingsFile(executablePath);
    ReadSettings();
    ReadMediaList("Pictures", Settings.PictureList);
    ReadMediaList("Music", Settings.MusicList);
    if (Settings.ImageSequence == 2) ShuffleList(Settings.PictureList);
}

bool StaticPreviewUsable(TSettings& settings) {
    if (!settings.Build_UseStaticPreview) return false;
    // ResolveMediaEntry runs first and may rewrite Build_StaticImage, so FileExists checks the
    // resolved path; when resolution fails, the && skips the file check.
    return ResolveMediaEntry(settings.Build_StaticImage) && FileExists(settings.Build_StaticImage);
}

} // namespace imagesaver
