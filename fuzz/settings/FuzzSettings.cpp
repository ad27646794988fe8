// ReadSettings, the media lists and the dump over an arbitrary settings file.

#include "platform/TextUtilities.h"
#include "settings/MediaLists.h"
#include "settings/SettingsStore.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace imagesaver;
    // The folder is made once per process, and XDG_CONFIG_HOME points at it, so every run
    // overwrites the same file in it.
    static const std::string folder = [] {
        char pattern[] = "/tmp/fuzz-settings-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        // Without the folder no run can proceed.
        if (!made) std::abort();
        ::setenv("XDG_CONFIG_HOME", made, 1);
        return std::string(made) + "/";
    }();
    const std::string path = folder + "Fuzz.002";
    // If the file cannot be opened, the previous run's content stays in place.
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    OpenSettingsFile(folder + "Fuzz.scr");
    ReadSettings();
    ReadMediaList("Pictures", Settings.PictureList);
    ReadMediaList("Music", Settings.MusicList);
    std::ostringstream json;
    DumpSettings(json, true);
    // The dump must be valid UTF-8 whatever bytes the file held; otherwise the abort is reported
    // as a finding.
    if (!IsValidUtf8(json.str())) std::abort();
    return 0;
}
